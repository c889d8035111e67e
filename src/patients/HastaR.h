#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QSpinBox;

// "Hasta Raporu": one protocol's discharge summary (report 401) or its barcode label (409).
// The visit record fills the protocol and the kind and runs "&Göster" or "Yazdır" on a hidden
// screen; it also works as a report screen of its own.
class TFormHastaR : public TFormReportF {
  Q_OBJECT
  Q_PROPERTY(int IlkProtokol READ IlkProtokol WRITE SetIlkProtokol)
public:
  explicit TFormHastaR(QWidget* parent = nullptr);
  ~TFormHastaR() override;

  static constexpr int kEpikrizRaporNo = 401;
  static constexpr int kBarkodRaporNo = 409;

  QSpinBox* EditIlkProtokol = nullptr;
  QSpinBox* EditSonProtokol = nullptr;  // filled by the callers, read by nobody

  TKorQuery QHstKabul, QAlinanHizmet, QTanilar, QSeanslar, QKimlik;
  TKorReportDBDataSet frxDBHastaKabul{QStringLiteral("FormHastaR_HastaKabul"), &QHstKabul};
  TKorReportDBDataSet frxDBAlinanHizmet{QStringLiteral("FormHastaR_AlinanHizmet"), &QAlinanHizmet};
  TKorReportDBDataSet frxDBTanilar{QStringLiteral("FormHastaR_Tanilar"), &QTanilar};
  TKorReportDBDataSet frxDBSeanslar{QStringLiteral("FormHastaR_Seanslar"), &QSeanslar};
  TKorReportDBDataSet frxDBKimlik{QStringLiteral("FormHastaR_KimlikBilgileri"), &QKimlik};
  TKorReportDBDataSet frxDBFirma{QStringLiteral("FormHastaR_FirmaBilgileri"), &QKurum};
  // The same queries under their plain names, for designs that use those.
  TKorReportDBDataSet frxHastaKabul{QStringLiteral("HastaKabul"), &QHstKabul};
  TKorReportDBDataSet frxAlinanHizmet{QStringLiteral("AlinanHizmet"), &QAlinanHizmet};
  TKorReportDBDataSet frxTanilar{QStringLiteral("Tanilar"), &QTanilar};
  TKorReportDBDataSet frxSeanslar{QStringLiteral("Seanslar"), &QSeanslar};
  TKorReportDBDataSet frxKimlik{QStringLiteral("KimlikBilgileri"), &QKimlik};
  TKorReport ReportEpikriz, ReportBarkod;

  int IlkProtokol() const;
  void SetIlkProtokol(int Ref);

  // Opens the protocol of EditIlkProtokol and its dependent sets.
  void HastaKabulAc();
  void QHstKabulAfterScroll();
  // The report of the chosen kind laid out over the protocol (the sets then closed);
  // nullptr with the message shown when it cannot be prepared.
  TKorReport* RaporHazirla();
  // "&Göster" (a preview) or "Yazdır" (the printer, no preview).
  void Goster(bool Yazdir);
  void ActionTasarlaExecute();
  // For callers that know the screen by name: with its "Yazdır" action as the sender it
  // prints, with any other it shows the preview.
  Q_INVOKABLE void ActionGosterExecute(QObject* Sender) { Goster(Sender && Sender == ActionYazdir); }

protected:
  void ActionGosterExecute() override { Goster(false); }
};

#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QComboBox;
class QDateEdit;
class QListWidget;

// "Günlük Vezne İşlem Raporu": the cash-desk and account movements of a period as the cash
// list (report 101: one line per admission and type, with a summary by payment type) or
// as the movement list (report 102: one line per movement).
class TFormVezneR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormVezneR(QWidget* parent = nullptr);
  ~TFormVezneR() override;

  static constexpr int kVezneListesi = 101;
  static constexpr int kIslemListesi = 102;

  QDateEdit* EditIlkIslemTrh = nullptr;
  QDateEdit* EditSonIslemTrh = nullptr;
  QDateEdit* EditIlkMuayeneTrh = nullptr;
  QDateEdit* EditSonMuayeneTrh = nullptr;
  QListWidget* EditIslemTuru = nullptr;
  QListWidget* EditVezne = nullptr;
  QComboBox* ComboAraToplam = nullptr;
  QComboBox* ComboSiralama = nullptr;

  TKorQuery QCHIslem;
  TKorQuery QOzetOdemeTuru;
  TKorQuery QVezneList;
  TKorReportDBDataSet frxDBVezneKurum{QStringLiteral("VezneR_Kurum"), &QKurum};
  TKorReportDBDataSet frxDBCHIslem{QStringLiteral("VezneR_CHIslem"), &QCHIslem};
  TKorReportDBDataSet frxDBOzetOdemeTuru{QStringLiteral("VezneR_OzetOdemeTuru"), &QOzetOdemeTuru};
  TKorReportDBDataSet frxDBVezneList{QStringLiteral("VezneR_VezneList"), &QVezneList};
  TKorReport frxVezneListesi;
  TKorReport frxIslemListesi;

  // The texts the last run built from the designed ones.
  QString RefListSQL, OzetOdemeTuruSQL, VezneListeSQL;

  int RaporNo() const;
  // Rebuilds and opens the three queries and the facility record for the filters.
  void RaporSorgulariHazirla();
  // The chosen kind's report laid out over the data; nullptr with the message shown.
  TKorReport* RaporHazirla();
  void ActionTasarlaExecute();
  void ActionYazdirExecute();

protected:
  void ActionGosterExecute() override;
};

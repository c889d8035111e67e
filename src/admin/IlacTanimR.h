#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QComboBox;
class QLineEdit;

// "İlaç / Malzeme Listesi": the drugs and materials with their stock in a code range, of a
// type and stock level, as a list (report 221) or as a statement of each one's movement
// lines (report 222).
class TFormIlacTanimR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormIlacTanimR(QWidget* parent = nullptr);
  ~TFormIlacTanimR() override;

  static constexpr int kListeRaporu = 221;
  static constexpr int kEkstreRaporu = 222;

  QLineEdit* EditIlkKod = nullptr;
  QLineEdit* EditSonKod = nullptr;
  QComboBox* EditTipi = nullptr;
  QComboBox* ComboStokSeviyesi = nullptr;

  TKorQuery QIlac;
  TKorQuery QHareket;
  TKorReportUserDataSet frxDBIlac{QStringLiteral("Ilac")};
  TKorReportDBDataSet frxDBHareket{QStringLiteral("Hareket"), &QHareket};
  TKorReport frxIlacListesi;
  TKorReport frxIlacEkstresi;

  // The chosen kind's report with its data read; nullptr with the message shown when the
  // data cannot be read. The datasets stay open until RaporKapat.
  TKorReport* RaporHazirla();
  void RaporKapat();
  void ActionYazdirExecute();
  void ActionTasarlaExecute();
  int RaporNo() const;

protected:
  void ActionGosterExecute() override;

private:
  void HareketOku();
  QString IlacSec(const QString& text);
};

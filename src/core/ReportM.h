#pragma once
#include "KorDataSet.h"
#include "KorMail.h"
#include "KorReport.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class TKorDM;
class TDM;
class TKorTempTables;

// One function the report texts may call, as the designer offers it.
struct TKorReportFunctionDecl {
  QString Declaration, Description, Category;
};

// The framework's report module: stored designs in TBL_RAPOR_DIZAYN (through the data
// module's design template), the general report and the program's report functions.
class TKorRM : public QObject {
  Q_OBJECT
public:
  // Rows are read and written through the template (its rules stamp the rows and keep one
  // original and one default design per report number).
  TKorRM(TKorDM& dm, TKorTable& designTemplate, QObject* parent = nullptr);
  ~TKorRM() override;

  QString FieldNameAdi = QStringLiteral("ADI");
  QString FieldNameVarsayilan = QStringLiteral("VARSAYILAN");
  QString FieldNameOrijinal = QStringLiteral("ORIJINAL");
  QString FieldNameRaporID = QStringLiteral("RAPOR_ID");
  QString FieldNameDesign = QStringLiteral("DESIGN");

  TKorReport GenelRapor;  // one A4 portrait page with 10 mm margins

  // A design text that is not our report XML leaves the report as it was.
  bool LoadReportFromBlobField(TKorField Field1, TKorReport& Report1);
  // Only while the field's dataset is being edited or inserted.
  bool SaveReportToBlobField(TKorField Field1, TKorReport& Report1);
  bool LoadDefaultDesign(int ReportNo, TKorReport& Report1, bool OrijinalKaydet = true);
  bool LoadDesignByRef(int RecRef, TKorReport& Report1);
  static bool SetFRMemo(TKorReport& Report1, const QString& MemoName, const QString& StrValue);
  // Connects the reports of a screen to the module's functions.
  void UserFonksiyonYukle(const QList<TKorReport*>& Reports);
  static void CopyReport(const TKorReport& Source, TKorReport& Target);
  static QString ReportOriginalName(int ReportNo);
  // The row holding a report's built-in design (ORIJINAL) is the program's to keep, for
  // whoever prints: while one of these lives the design rule lets such a row through for a
  // user without the design right (and no other row).
  struct TOrijinalKaydi {
    TOrijinalKaydi();
    ~TOrijinalKaydi();
    TOrijinalKaydi(const TOrijinalKaydi&) = delete;
    TOrijinalKaydi& operator=(const TOrijinalKaydi&) = delete;
  };
  static bool OrijinalKaydediliyor();
  // The design the program carries for a report number: the resource ":/rapor/<number>.xml"
  // that the screen printing it ships; false when there is none.
  static bool LoadBuiltInDesign(int ReportNo, TKorReport& Report1);

  static const QList<TKorReportFunctionDecl>& FunctionDeclarations();

  // The module's mail message, sent with SendEPosta.
  TKorMailMessage EPosta;
  bool SendEPosta(QString* error = nullptr) { return SendMail(EPosta, error); }
  // Sends through the mail server of the installation settings (beside the program); an
  // empty sender becomes the support mailbox. False with a Turkish text in error.
  static bool SendMail(TKorMailMessage& m, QString* error = nullptr);

  // A report function; false when the name is not one of the module's.
  virtual bool ReportUserFunction(const QString& MethodName, const QVariantList& Params, QVariant& Result);

protected:
  TKorDM& m_dm;
  TKorTable& m_template;
};

// The application's report module: the facility dataset and the code-list variables.
class TRM : public TKorRM {
  Q_OBJECT
public:
  explicit TRM(TDM& dm, QObject* parent = nullptr);
  ~TRM() override;

  TKorTable KurumMem;
  TKorReportDBDataSet DbKurumMem{QStringLiteral("Kurum Bilgisi"), &KurumMem};

  // Empties KurumMem and puts the facility's title and key into its one row.
  void KurumMemYenile();
  void TibrovaFonksiyonlari(const QList<TKorReport*>& Reports);
  bool ReportUserFunction(const QString& MethodName, const QVariantList& Params, QVariant& Result) override;

private:
  TDM& m_tdm;
  std::unique_ptr<TKorTempTables> m_temp;
  QString m_kurumMemName;
};

extern TRM* RM;

// The facility's settings row as print designs get it: name, address, tax, bank and the
// codes printed on documents, without the service credentials the row also keeps.
QString TesisBilgileriSql();

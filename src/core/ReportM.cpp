/*
 * Stores report designs in database rows, answers the functions that report texts call, and sends
 * mail. Reports are connected through UserFonksiyonYukle; a design is then loaded by report number
 * or by row key, and the row's key goes into the report's Tag. A function call inside a report
 * comes back to the virtual ReportUserFunction, where TRM adds the code-list lookup to what TKorRM
 * answers. TRM also keeps a one-row temporary table with the facility's title and key, which has
 * to be created before KurumMemYenile can fill it.
 */
#include "ReportM.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorDataM.h"
#include "KorTempTables.h"
#include "KorText.h"
#include "KorReportDesigner.h"
#include "KorReportExpr.h"
#include "SabitListeleri.h"

#include <QFile>

TRM* RM = nullptr;

namespace {

// Turns the stored bytes of a design into text. A byte order mark still at the front is dropped,
// because trimmed() does not remove it and the "<?xml" test in LoadReportFromBlobField would then
// fail.
QString DesignText(TKorField f)
{
  QString s = QString::fromUtf8(f.AsBytes());
  if (s.startsWith(QChar(0xFEFF)))
    s.remove(0, 1);
  return s;
}

// A numeric parameter of a report function: empty or not a number reads as 0.
double Num(const QVariant& v)
{
  try {
    return KorToNumber(v);
  } catch (const TKorExprError&) {
    return 0;
  }
}

// Takes a date, a date with time, or a number of days since 30 December 1899 with the time as its
// fraction. 1.5 becomes 129600000 ms, which is noon on 31 December 1899; an empty value counts as
// 0 and gives the starting day.
QDateTime DateOf(const QVariant& v)
{
  if (v.typeId() == QMetaType::QDate)
    return v.toDate().startOfDay();
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime();
  return QDate(1899, 12, 30).startOfDay().addMSecs(qint64(Num(v) * 86400000.0));
}

// SabitTurGelisNedeni is declared twice in the older list; the second value (5) stands.
const QList<QPair<const char*, int>> CodeListVariables = {
    {"SabitTurHizmetSinifi", 1}, {"SabitTurGelisNedeniRevir", 3}, {"SabitTurKanGrubu", 4}, {"SabitTurGelisNedeni", 5}, {"SabitTurCinsiyet", 6}, {"SabitTurRandevuDurum", 7}, {"SabitTurSeansTip", 8}, {"SabitTurPersonelTip", 9}, {"SabitTurOdemeTur", 10}, {"SabitTurCHIslemTip", 11}, {"SabitTurMedeniHal", 12}, {"SabitTurCalismaDurum", 13}, {"SabitTurIlacTanimTip", 14}, {"SabitTurFaturaTuru", 15}};

}  // namespace

// GenelRapor needs its name before UserFonksiyonYukle runs, which copies the name into an empty
// design description.
TKorRM::TKorRM(TKorDM& dm, TKorTable& designTemplate, QObject* parent)
    : QObject(parent), m_dm(dm), m_template(designTemplate)
{
  setObjectName(QStringLiteral("KorRM"));
  GenelRapor.Name = QStringLiteral("GenelRapor");
  GenelRapor.Design.Pages.emplace_back();  // A4 portrait, 10 mm margins
  UserFonksiyonYukle({&GenelRapor});
  // The designer's data tree offers the same functions the reports answer.
  QList<TKorDesignerFunction> functions;
  for (const TKorReportFunctionDecl& f : FunctionDeclarations())
    functions.append({f.Declaration, f.Description, f.Category});
  SetReportDesignerFunctions(functions);
}

TKorRM::~TKorRM() = default;

// The count lives with the data module, whose design rule lets such a save through.
TKorRM::TOrijinalKaydi::TOrijinalKaydi() { ++TDM::OrijinalTasarimKaydi; }
TKorRM::TOrijinalKaydi::~TOrijinalKaydi() { --TDM::OrijinalTasarimKaydi; }
// A count and not a flag, so overlapping TOrijinalKaydi objects work: with two alive, the first
// one destroyed leaves 1 and the answer stays true.
bool TKorRM::OrijinalKaydediliyor() { return TDM::OrijinalTasarimKaydi > 0; }

bool TKorRM::LoadReportFromBlobField(TKorField Field1, TKorReport& Report1)
{
  const QString text = DesignText(Field1);
  if (!text.trimmed().startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive))
    return false;
  return Report1.LoadFromXml(text);
}

// Puts the XML into the field as UTF-8 and stops there; Post is left to the caller who began the
// edit.
bool TKorRM::SaveReportToBlobField(TKorField Field1, TKorReport& Report1)
{
  const TDataSetState s = Field1.DataSet().State();
  if (s != TDataSetState::dsEdit && s != TDataSetState::dsInsert)
    return false;
  Field1.SetAsBytes(Report1.SaveToXml().toUtf8());
  return true;
}

// One query brings the default row and the original row of a report. The brackets around the OR
// matter: AND binds tighter, and without them the originals of other report numbers would match
// too. With OrijinalKaydet the design now in Report1 is stored as the original, so call this while
// Report1 still holds the program's own design.
bool TKorRM::LoadDefaultDesign(int ReportNo, TKorReport& Report1, bool OrijinalKaydet)
{
  // The lowest key first, so that of two default rows the older one wins.
  auto q = m_dm.CreateQuery(m_template,
                            FieldNameRaporID + QStringLiteral(" = ") + QString::number(ReportNo) + QStringLiteral(" AND (") +
                                FieldNameVarsayilan + QStringLiteral(" = 1 OR ") + FieldNameOrijinal + QStringLiteral(" = 1)"),
                            QStringLiteral("REF"));
  if (OrijinalKaydet && q->FindField(FieldNameOrijinal) >= 0) {
    // Lives until the end of this block, so the relaxed rule covers the writing of the original
    // row and is over before the default design is read, also when a write throws.
    const TOrijinalKaydi programinKendisi;
    const QString current = Report1.SaveToXml();
    if (q->Locate(FieldNameOrijinal, 1)) {
      // Rewritten only when the program now carries another design.
      if (DesignText(q->FieldByName(FieldNameDesign)) != current || q->FieldByName(FieldNameVarsayilan).AsInteger() != 0 ||
          q->FieldByName(FieldNameAdi).AsString() != ReportOriginalName(ReportNo)) {
        q->Edit();
        q->FieldByName(FieldNameAdi).SetAsString(ReportOriginalName(ReportNo));
        q->FieldByName(FieldNameDesign).SetAsBytes(current.toUtf8());
        q->Post();
      }
    } else {
      q->Append();
      q->FieldByName(FieldNameAdi).SetAsString(ReportOriginalName(ReportNo));
      q->FieldByName(FieldNameVarsayilan).SetAsInteger(0);
      q->FieldByName(FieldNameOrijinal).SetAsInteger(1);
      q->FieldByName(FieldNameRaporID).SetAsInteger(ReportNo);
      q->FieldByName(FieldNameDesign).SetAsBytes(current.toUtf8());
      q->Post();
    }
  }
  // The writing above may have moved the cursor, so the search starts again at the first row. The
  // first default row decides: if its design cannot be loaded, the result is false and later rows
  // are not tried.
  for (q->First(); !q->Eof(); q->Next()) {
    if (q->FieldByName(FieldNameVarsayilan).AsInteger() != 1)
      continue;
    if (!LoadReportFromBlobField(q->FieldByName(FieldNameDesign), Report1))
      return false;
    Report1.Tag = q->FieldByName(QStringLiteral("REF")).AsInteger();
    return true;
  }
  return false;
}

// Tag takes the key after the design has loaded; with a missing row or an unreadable design it
// keeps its earlier value.
bool TKorRM::LoadDesignByRef(int RecRef, TKorReport& Report1)
{
  auto q = m_dm.CreateQuery(m_template, QStringLiteral("REF = ") + QString::number(RecRef), QString());
  if (!q->IsEmpty() && LoadReportFromBlobField(q->FieldByName(FieldNameDesign), Report1))
    Report1.Tag = RecRef;
  return true;
}

bool TKorRM::SetFRMemo(TKorReport& Report1, const QString& MemoName, const QString& StrValue)
{
  TKorReportObject* o = Report1.FindObject(MemoName);
  if (!o)
    return false;
  o->Text = StrValue;
  return true;
}

// The callback calls the virtual ReportUserFunction when the report needs it, so GenelRapor,
// connected in TKorRM's constructor, still reaches TRM's version. It holds a bare pointer to the
// module: a connected report must not be evaluated after the module is gone.
void TKorRM::UserFonksiyonYukle(const QList<TKorReport*>& Reports)
{
  for (TKorReport* r : Reports) {
    r->OnUserFunction = [this](const QString& name, const QVariantList& args, QVariant& result) {
      return ReportUserFunction(name, args, result);
    };
    if (r->Design.Description.isEmpty())
      r->Design.Description = r->Name;
  }
}

void TKorRM::CopyReport(const TKorReport& Source, TKorReport& Target)
{
  Target.LoadFromXml(Source.SaveToXml());
}

// LoadDefaultDesign compares the stored name with this one, so a new wording here makes it rewrite
// the original rows it meets.
QString TKorRM::ReportOriginalName(int ReportNo)
{
  return QStringLiteral("Orijinal Tasarım (#%1)").arg(ReportNo);
}

bool TKorRM::LoadBuiltInDesign(int ReportNo, TKorReport& Report1)
{
  QFile f(QStringLiteral(":/rapor/%1.xml").arg(ReportNo));
  if (!f.open(QIODevice::ReadOnly))
    return false;
  return Report1.LoadFromXml(QString::fromUtf8(f.readAll()));
}

// Built on the first call and then kept. The names have to match the branches of
// ReportUserFunction, or the designer offers a function that the report refuses.
const QList<TKorReportFunctionDecl>& TKorRM::FunctionDeclarations()
{
  static const QList<TKorReportFunctionDecl> l = [] {
    const QString k = QStringLiteral("Korvando");
    return QList<TKorReportFunctionDecl>{
        {QStringLiteral("function Yaziyla(Deger: Double): String"), QStringLiteral("Verdiğiniz sayıyı yazıya çevirir."), k},
        {QStringLiteral("function YaziylaTL(Para: Currency): String"), QStringLiteral("Verdiğiniz TL değerini yazıya çevirir."), k},
        {QStringLiteral("function YaziylaEn(Deger: Double): String"), QStringLiteral("Verdiğiniz sayıyı İngilizce olarak yazıya çevirir."), k},
        {QStringLiteral("function YaziylaUSD(Para: Currency): String"), QString(), k},
        {QStringLiteral("function YaziylaPara(Para: Currency; ParaBirim: String; KucukParaBirim: String): String"), QString(), k},
        {QStringLiteral("function YaziylaParaEn(Para: Currency; ParaBirim: String; KucukParaBirim: String): String"), QString(), k},
        {QStringLiteral("function TarihFarkStr(Tarih: TDateTime; Bugun: TDateTime): String"), QString(), k},
        {QStringLiteral("function SabitAck(Grup: Integer; Deger: Integer): String"), QString(), k},
        {QStringLiteral("function DovizKuru(ParaBirim: String; Tarih: TDateTime): Double"), QString(), k},
    };
  }();
  return l;
}

bool TKorRM::ReportUserFunction(const QString& MethodName, const QVariantList& Params, QVariant& Result)
{
  const QString m = MethodName.toUpper();
  const auto arg = [&](int i) { return Params.value(i); };
  if (m == QLatin1String("YAZIYLA"))
    Result = Yaziyla(Num(arg(0)));
  else if (m == QLatin1String("YAZIYLATL"))
    Result = YaziylaTL(Num(arg(0)));
  else if (m == QLatin1String("YAZIYLAEN"))
    Result = YaziylaEn(Num(arg(0)));
  else if (m == QLatin1String("YAZIYLAUSD"))
    Result = YaziylaUSD(Num(arg(0)));
  else if (m == QLatin1String("YAZIYLAPARA"))
    Result = YaziylaPara(Num(arg(0)), arg(1).toString(), arg(2).toString());
  else if (m == QLatin1String("YAZIYLAPARAEN"))
    Result = YaziylaParaEn(Num(arg(0)), arg(1).toString(), arg(2).toString());
  else if (m == QLatin1String("TARIHFARKSTR"))
    Result = TarihFarkStr(DateOf(arg(0)), DateOf(arg(1)));
  else if (m == QLatin1String("SABITACK"))
    Result = QString();
  else if (m == QLatin1String("DOVIZKURU"))
    Result = 1.0;
  else
    return false;
  return true;
}

// ---------------------------------------------------------------------------

TRM::TRM(TDM& dm, QObject* parent)
    : TKorRM(dm, dm.RptDsgn, parent), KurumMem(&dm.AppConnection, QString()), m_tdm(dm),
      m_temp(std::make_unique<TKorTempTables>(dm))
{
  // Set first because the temporary table's name below is made from it.
  setObjectName(QStringLiteral("RM"));
  KurumMem.Name = QStringLiteral("KurumMem");
  const auto add = [this](const char* n, TFieldType t, int size = 0) { KurumMem.AddFieldDef(QLatin1String(n), t, size); };
  add("REF", TFieldType::ftInteger);
  add("UNVAN", TFieldType::ftString, 100);
  add("BANKAADI", TFieldType::ftString, 100);
  add("HESAPNO", TFieldType::ftString, 100);
  add("VERGIDAIRE", TFieldType::ftString, 50);
  add("VERGINO", TFieldType::ftString, 50);
  for (const char* n : {"ITA_AMIRI", "ITA_AMIRI_UNV", "TAHK_MEM", "TAHK_MEM_UNV", "MAL_MUDURU", "MAL_MUDUR_UNV", "SAYMAN", "SAYMAN_UNV"})
    add(n, TFieldType::ftString, 50);
  add("SAYISI", TFieldType::ftInteger);
  for (const char* n : {"EKONOMIK", "AYRINTI", "DAMGA_ORAN", "DAMGA1_MAT", "DAMGA2_MAT", "DAMGA3_MAT"})
    add(n, TFieldType::ftFloat);
  add("ISLEM_TRH", TFieldType::ftDateTime);
  for (int i = 1; i <= 3; ++i)
    KurumMem.AddFieldDef(QStringLiteral("EK%1").arg(i), TFieldType::ftString, 100);
  for (int i = 1; i <= 10; ++i)
    KurumMem.AddFieldDef(QStringLiteral("FIYAT_ADI%1").arg(i), TFieldType::ftString, 100);
  for (int i = 1; i <= 3; ++i)
    KurumMem.AddFieldDef(QStringLiteral("FILTRE%1").arg(i), TFieldType::ftString, 255);
  // A second module of this session (a test, a restart of the module) takes the next free name.
  m_kurumMemName = m_temp->Create(KurumMem, m_temp->NewName(objectName()));
  KurumMemYenile();
  TibrovaFonksiyonlari({&GenelRapor});
  QList<TKorDesignerVariable> variables;
  for (const auto& v : CodeListVariables)
    variables.append({QLatin1String(v.first), v.second, QStringLiteral("Tibrova")});
  SetReportDesignerVariables(variables);
}

TRM::~TRM()
{
  // An exception leaving a destructor would end the program. The table is closed before it is
  // dropped.
  try {
    KurumMem.Close();
    m_temp->DropAll();
  } catch (...) {
    // the server drops the session's temporary tables with the session anyway
  }
}

// Tag 1 marks a refill in progress, so a call arriving from inside it returns at once instead of
// emptying the table halfway. Tag goes back to 0 after an exception too, or later calls would do
// nothing. Without a settings row the table still gets its one row, with REF 0 and no title.
void TRM::KurumMemYenile()
{
  if (KurumMem.Tag == 1)
    return;
  KurumMem.Tag = 1;
  try {
    m_tdm.EmptyTable(KurumMem);
    if (!KurumMem.Active())
      KurumMem.Open();
    auto p = m_tdm.CreateQuery(m_tdm.Param, QString(), QStringLiteral("REF"));
    KurumMem.Append();
    if (!p->IsEmpty()) {
      KurumMem.FieldByName(QStringLiteral("UNVAN")).SetValue(p->FieldByName(QStringLiteral("UNVAN")).Value());
      KurumMem.FieldByName(QStringLiteral("REF")).SetValue(p->FieldByName(QStringLiteral("REF")).Value());
    } else {
      KurumMem.FieldByName(QStringLiteral("REF")).SetAsInteger(0);
    }
    KurumMem.Post();
  } catch (...) {
    KurumMem.Tag = 0;
    throw;
  }
  KurumMem.Tag = 0;
}

void TRM::TibrovaFonksiyonlari(const QList<TKorReport*>& Reports)
{
  for (TKorReport* r : Reports)
    for (const auto& v : CodeListVariables)
      r->Variables.insert(QLatin1String(v.first), v.second);
}

// The base class accepts the name SabitAck with an empty text, which is replaced here by the
// looked-up one. The code is read as a whole number after trimming: " 5 " gives 5, an empty or
// non-numeric value gives 0.
bool TRM::ReportUserFunction(const QString& MethodName, const QVariantList& Params, QVariant& Result)
{
  if (!TKorRM::ReportUserFunction(MethodName, Params, Result))
    return false;
  if (MethodName.compare(QLatin1String("SabitAck"), Qt::CaseInsensitive) == 0) {
    bool ok = false;
    const int deger = KorValueText(Params.value(1)).trimmed().toInt(&ok);
    Result = SabitAck(int(Num(Params.value(0))), ok ? deger : 0);
  }
  return true;
}

// Works on the caller's own message: a sender filled in here stays in m, and so in EPosta, for the
// next send.
bool TKorRM::SendMail(TKorMailMessage& m, QString* error)
{
  const TInstallSettings install = TInstallSettings::Load(CurrentParam.ProgDir);
  TKorMailServer server;
  try {
    server = install.MailServer();
  } catch (const EKorError&) {
    if (error)
      *error = QStringLiteral("E-posta şifresi kurulum ayarlarından okunamadı.");
    return false;
  }
  if (m.FromAddress.isEmpty())
    m.FromAddress = install.MailAddress;
  return KorSendMail(server, m, error);
}

QString TesisBilgileriSql()
{
  return QStringLiteral(
      "SELECT REF, UNVAN, ADRES, ILCE, SEHIR, VERGIDAIRE, VERGINO, BANKAADI, HESAPNO, YETKILI, MEDULA_TESIS_KODU, EK1, EK2, EK3 "
      "FROM TBL_PARAM ORDER BY REF LIMIT 1");
}

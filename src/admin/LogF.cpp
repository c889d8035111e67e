/*
 * Shows one row of the change log: its table and key, the people who touched the record, and the
 * log text. The constructor places the boxes in a grid and binds each to a column through
 * QueryFSrc, taking the middle block from the record history's form. Basliklar is static, so the
 * log list can ask for the captions without a form.
 */
#include "LogF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "RecordHistoryF.h"
#include "ScreenRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TIBROVA_REGISTER_SCREEN(TFormLogF)

QList<QPair<QString, QString>> TFormLogF::Basliklar()
{
  QList<QPair<QString, QString>> l{{QStringLiteral("REF"), QStringLiteral("Kayıt No")},
                                   {QStringLiteral("TABLO_ADI"), QStringLiteral("Tablo / Log Türü")},
                                   {QStringLiteral("TABLO_REF"), QStringLiteral("Tablo Kaydı")}};
  // Each prefix stands for three columns: EKLEME gives EKLEME_USER, EKLEME_TRH and EKLEME_SAAT,
  // captioned "Ekleyen", "Ekleyen Tarih" and "Ekleyen Saat". With the four single columns that
  // makes 19 entries.
  const std::pair<const char*, const char*> kisiler[] = {{"EKLEME", "Ekleyen"}, {"DEGIS1", "Değiştiren 1"}, {"DEGIS2", "Değiştiren 2"}, {"DEGIS3", "Değiştiren 3"}, {"SIL", "İptal eden"}};
  for (const auto& [onek, kim] : kisiler) {
    const QString o = QString::fromLatin1(onek), k = QString::fromUtf8(kim);
    l.append({o + QStringLiteral("_USER"), k});
    l.append({o + QStringLiteral("_TRH"), k + QStringLiteral(" Tarih")});
    l.append({o + QStringLiteral("_SAAT"), k + QStringLiteral(" Saat")});
  }
  l.append({QStringLiteral("SIL_ICERIK"), QStringLiteral("İçerik")});
  return l;
}

TFormLogF::TFormLogF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormLogF"));
  setWindowTitle(QStringLiteral("Log Bilgisi"));
  resize(620, 520);
  if (DM)
    QueryEsitle(DM->Change_Log);
  // The row's table and key, then who inserted, changed and cancelled it and when, as the
  // record history shows them, then the log lines.
  auto* grid = new QGridLayout(GroupBox1);
  const auto kutu = [this](const QString& field) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QStringLiteral("DBEdit") + field);
    QueryFSrc->Bind(e, field);
    return e;
  };
  const auto etiket = [this, grid](const QString& caption, int row) {
    grid->addWidget(new QLabel(caption, GroupBox1), row, 0, Qt::AlignRight | Qt::AlignVCenter);
  };
  etiket(QStringLiteral("Kayıt No"), 0);
  grid->addWidget(kutu(QStringLiteral("REF")), 0, 1);
  etiket(QStringLiteral("Tablo / Kayıt"), 1);
  grid->addWidget(kutu(QStringLiteral("TABLO_ADI")), 1, 1, 1, 2);
  grid->addWidget(kutu(QStringLiteral("TABLO_REF")), 1, 3);
  // Row 2 takes the three captions in columns 1 to 3; the history boxes start below it at row 3.
  int r = 2;
  int c = 1;
  for (const QString& baslik : {QStringLiteral("Kullanıcı"), QStringLiteral("Tarih"), QStringLiteral("Saat")})
    grid->addWidget(new QLabel(baslik, GroupBox1), r, c++);
  for (QLineEdit* e : TFormRecordHistoryF::GecmisSatirlari(GroupBox1, grid, r + 1)) {
    // A box named EditSIL_USER becomes DBEditSIL_USER, and mid(6) cuts "DBEdit" off to leave the
    // column SIL_USER. The renaming must therefore come before the binding.
    e->setObjectName(QStringLiteral("DB") + e->objectName());
    QueryFSrc->Bind(e, e->objectName().mid(6));
  }
  // Steps over the caption row and the five people in rows 3 to 7, so the log text lands in row 8.
  r += 6;
  auto* icerik = new QPlainTextEdit(GroupBox1);
  icerik->setObjectName(QStringLiteral("DBMemoSIL_ICERIK"));
  icerik->setLineWrapMode(QPlainTextEdit::NoWrap);
  etiket(QStringLiteral("İçerik"), r);
  grid->addWidget(icerik, r, 1, 1, 3);
  // The log text takes the height left over when the window grows.
  grid->setRowStretch(r, 1);
  QueryFSrc->Bind(icerik, QStringLiteral("SIL_ICERIK"));
}

#include "LogF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "ScreenRegistry.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TIBROVA_REGISTER_SCREEN(TFormLogF)

namespace {
// The columns of TBL_CHANGE_LOG in their order; the deleted row's content is a long text.
const char* const kSutunlar[] = {"REF", "EKLEME_USER", "EKLEME_TRH", "EKLEME_SAAT", "TABLO_ADI", "TABLO_REF",
                                 "DEGIS1_USER", "DEGIS2_USER", "DEGIS3_USER", "DEGIS1_TRH", "DEGIS2_TRH",
                                 "DEGIS3_TRH", "DEGIS1_SAAT", "DEGIS2_SAAT", "DEGIS3_SAAT", "SIL_USER", "SIL_TRH",
                                 "SIL_SAAT"};
}  // namespace

TFormLogF::TFormLogF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormLogF"));
  setWindowTitle(QStringLiteral("Log Bilgisi"));
  resize(620, 640);
  if (DM)
    QueryEsitle(DM->Change_Log);
  auto* form = new QFormLayout(GroupBox1);
  for (const char* c : kSutunlar) {
    const QString name = QString::fromLatin1(c);
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QStringLiteral("DBEdit") + name);
    form->addRow(name, e);
    QueryFSrc->Bind(e, name);
  }
  auto* icerik = new QPlainTextEdit(GroupBox1);
  icerik->setObjectName(QStringLiteral("DBMemoSIL_ICERIK"));
  icerik->setLineWrapMode(QPlainTextEdit::NoWrap);
  form->addRow(QStringLiteral("SIL_ICERIK"), icerik);
  QueryFSrc->Bind(icerik, QStringLiteral("SIL_ICERIK"));
}

#pragma once
#include <QString>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <Qt>

class QComboBox;
class QListWidget;
class QSize;
class QWidget;
class TKorDM;

// The size hint of a list or tree row as high as its letters with their marks (the dots of
// İ, Ö and Ü) and a little room: a checkable row is otherwise only as high as the font.
QSize KorSatirBoyu(const QWidget* View);

// Fillers of the editors that show a code as a text.
//  - code combo (QComboBox): item text = description, KorValueRole = the code stored,
//    KorTagRole = the tag, KorImageIndexRole = the image index;
//  - check list (QListWidget): checkable items, unchecked, KorTagRole = the code;
//  - check combo (QComboBox with checkable items): KorShortDescriptionRole = the code text,
//    KorTagRole = the key.
// The table forms read KeyFieldName, the value column and the text column of a table, with
// an optional condition (without WHERE) and order (without ORDER BY) composed by the program.
constexpr int KorValueRole = Qt::UserRole;
constexpr int KorTagRole = Qt::UserRole + 1;
constexpr int KorImageIndexRole = Qt::UserRole + 2;
constexpr int KorShortDescriptionRole = Qt::UserRole + 3;

// One entry of a code list as the lists are written: the value stored and its text.
struct TKorSecenek {
  QVariant Deger;
  QString Metin;
};
using TKorSecenekler = QList<TKorSecenek>;

// Fills the combo with the entries in their order, each text with its own value; the tag is
// the entry's position in the list. An entry without a text is left out.
void cxComboyaYukle(QComboBox* AComboProp, const TKorSecenekler& Secenekler);
// Puts "<Seçilmemiş>" first, the item that stands for Null (KorNullRole, KorFieldLink.h).
void cxComboyaSecilmemisEkle(QComboBox* AComboProp);
// The text of a value of a list; empty when the list has no such value.
QString SecenekMetni(const TKorSecenekler& Secenekler, const QVariant& Deger);
void cxComboyaYukleDB(TKorDM& dm, QComboBox* AComboProp, const QString& TableName, const QString& ValueField,
                      const QString& AckField, const QString& Kosullar = {}, const QString& SiralamaField = {});

void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar);
void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar, int IlkDeger, int SonDeger);
void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar, const QStringList& Degerler);
void cxCheckBoxaYukleDB(TKorDM& dm, QListWidget* ACheckListBox, const QString& TableName, const QString& ValueField,
                        const QString& AckField, const QString& Kosullar = {}, const QString& SiralamaField = {});

void cxCheckComboBoxaYukleDB(TKorDM& dm, QComboBox* ACheckListBox, const QString& TableName, const QString& ValueField,
                             const QString& AckField, const QString& Kosullar = {}, const QString& SiralamaField = {});

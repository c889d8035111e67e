#pragma once
#include <QString>
#include <QStringList>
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

void cxComboyaYukle(QComboBox* AComboProp, const QStringList& Satirlar);
// Puts "<Seçilmemiş>" first, the item that stands for Null (KorNullRole, KorFieldLink.h).
void cxComboyaSecilmemisEkle(QComboBox* AComboProp);
void cxComboyaYukle(QComboBox* AComboProp, const QStringList& Satirlar, int IlkDeger, int SonDeger);
void cxComboyaYukle(QComboBox* AComboProp, const QStringList& Satirlar, const QStringList& Degerler);
void cxComboyaYukleDB(TKorDM& dm, QComboBox* AComboProp, const QString& TableName, const QString& ValueField,
                      const QString& AckField, const QString& Kosullar = {}, const QString& SiralamaField = {});

void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar);
void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar, int IlkDeger, int SonDeger);
void cxCheckBoxaYukle(QListWidget* ACheckListBox, const QStringList& Satirlar, const QStringList& Degerler);
void cxCheckBoxaYukleDB(TKorDM& dm, QListWidget* ACheckListBox, const QString& TableName, const QString& ValueField,
                        const QString& AckField, const QString& Kosullar = {}, const QString& SiralamaField = {});

void cxCheckComboBoxaYukleDB(TKorDM& dm, QComboBox* ACheckListBox, const QString& TableName, const QString& ValueField,
                             const QString& AckField, const QString& Kosullar = {}, const QString& SiralamaField = {});

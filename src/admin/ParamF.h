#pragma once
#include "QueryF.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "Program Ayarları": the single settings row of the centre (identity, MEDULA and SağlıkNet
// accounts and addresses, SMS, discharge-summary headings, PACS, appointments), one page per
// entry of the tree on the left, and the building of the VEM constants.
class TFormParamF : public TFormQueryF {
  Q_OBJECT
  // The tree entry to show first (its text, e.g. "SMS Ayarları"); empty: "Ana Bilgi".
  Q_PROPERTY(QString Sayfa MEMBER Sayfa)
public:
  explicit TFormParamF(QWidget* parent = nullptr);

  QString Sayfa;
  QTreeWidget* TreeView1 = nullptr;
  QGroupBox* GroupBoxSayfa = nullptr;  // the frame around the pages: its title names the page
  QStackedWidget* PageControl1 = nullptr;
  QHash<int, QWidget*> Sayfalar;  // by the tree entry's state index; -60 is the accounts page
  QLineEdit* DBEditUnvan = nullptr;
  QComboBox* ComboSMSOperator = nullptr;
  QComboBox* ComboSMSImzaYeri = nullptr;
  QComboBox* ComboOtomatikSiraNo = nullptr;
  QLineEdit* EditDicomViewer = nullptr;
  QTimeEdit* EditRandevuBaslangic = nullptr;
  QTimeEdit* EditRandevuBitis = nullptr;
  QLabel* LabelSkrsLink = nullptr;
  QPushButton* cxButtonTestServisleri = nullptr;
  QPushButton* cxButtonGercekServisler = nullptr;
  QAction* ActionSMSTest = nullptr;
  QAction* ActionVemSabitleriOlustur = nullptr;

  // The four password columns: shown and typed in plain text, stored encrypted.
  static const QStringList& SifreAlanlari();
  QLineEdit* SifreKutusu(const QString& Alan) const;

  // Opens the settings row for a change, first adding an empty one to an empty table.
  bool KaydiAc();
  void SayfaGoster(int DurumIndeksi);
  void cxButtonTestServisleriClick();
  void cxButtonGercekServislerClick();
  void ActionSMSTestExecute();
  void cxDBTextEdit22PropertiesButtonClick();
  void ActionVemSabitleriOlusturExecute();
  bool ActionKaydetExecute() override;
  void FormShow() override;

private:
  struct TSifre {
    QLineEdit* Kutu = nullptr;
    bool Okundu = false;  // the stored cipher text was read: the box stands for the column
  };
  QHash<QString, TSifre> m_sifreler;
  bool Duzenleniyor() const;
  void SifreleriGoster();
  // Writes columns of the row and shows them; false when the row is not being edited.
  bool AlanlariYaz(const QList<std::pair<QString, QVariant>>& Degerler);
};

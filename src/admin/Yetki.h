#pragma once
#include "KorDataSet.h"
#include "Orj.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class TDM;
class TFormAnaMenuF;

// "Kullanıcı Yetkilendirme": which actions of the main window one user may see. The
// offered rights are the window's actions that menu rights govern and that the editing
// user can see; the ticks are a working copy until "Kaydet" writes them into LOGIN_MENU,
// one name per line. Names of actions the editing user cannot see are kept as they were,
// so an editor never takes away rights they cannot judge; names no action has are dropped.
class TFormYetki : public TFormOrj {
  Q_OBJECT
  Q_PROPERTY(int PersonelRef MEMBER PersonelRef)
public:
  explicit TFormYetki(QWidget* parent = nullptr, TDM* dm = nullptr);  // nullptr: the application's data module
  ~TFormYetki() override;

  // Set before showing: the main window whose actions are offered (the program's main
  // window when not set) and the staff key (0: any staff row, chosen with the navigator).
  QPointer<TFormAnaMenuF> MenuFormu;
  int PersonelRef = 0;

  struct TSatir {
    QString Adi;  // the action's name, as LOGIN_MENU stores it
    QString Bas;  // its caption without "&"
    QString Grp;  // its category without "&"
    bool Sec = false;
  };
  // The offered rights in the window's order.
  const QList<TSatir>& Satirlar() const { return m_satirlar; }
  void SetSec(const QString& Adi, bool Sec);

  TKorQuery QPersonel;
  QLabel* LabelPersonelKodu = nullptr;
  QLabel* LabelAdiSoyadi = nullptr;
  QLabel* LabelKullaniciKodu = nullptr;
  QWidget* DBNavigator1 = nullptr;
  QToolButton* BtnIlk = nullptr;
  QToolButton* BtnOnceki = nullptr;
  QToolButton* BtnSonraki = nullptr;
  QToolButton* BtnSon = nullptr;
  QTreeWidget* cxGrid1 = nullptr;
  QAction* ActionHepsiniIsaretle = nullptr;   // "Hepsini İşaretle"
  QAction* ActionIsaretleriKaldir = nullptr;  // "İşaretleri Kaldır"
  QPushButton* KaydetBtn = nullptr;
  QPushButton* KapatBtn = nullptr;

  void FormShow();
  // Ticks or clears every row, whatever their number; nothing is stored yet.
  void HepsiniIsaretle(bool Sec);
  // The ticks of the current staff row's LOGIN_MENU.
  void YetkileriYukle();
  // What LOGIN_MENU becomes: the ticked rows in the list's order, then the stored names of
  // actions that exist but are not offered here; each name once, followed by a CR.
  QString YeniMenu() const;
  void KaydetBtnClick();
  // Moves to another staff row (the navigator); the unsaved ticks are dropped.
  void PersonelGit(int Row);

protected:
  void showEvent(QShowEvent* e) override;

private:
  void AksiyonlariDoldur();
  void BaslikGoster();
  void GridiDoldur();
  TDM* m_dm;
  QList<TSatir> m_satirlar;
  bool m_shown = false;
  bool m_filling = false;
};

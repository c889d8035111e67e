#pragma once
#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QFrame;
class QLayout;
class QTabWidget;
class TKorDM;
class TKorDataSet;

// The base of every screen: remembered position, size and state per screen, Enter as
// Tab, Ctrl with plus/minus or the wheel zooms, a print command, embedding into another
// screen's panel and a small progress window for long work on the interface thread.
class TFormOrj : public QDialog {
  Q_OBJECT
public:
  explicit TFormOrj(QWidget* parent = nullptr);
  ~TFormOrj() override;

  // Where layouts are kept (the current user's settings).
  static QString LayoutKey(const QString& screenName);

  bool EnterAsTab = true;
  QAction* ActionFormuYazdir = nullptr;  // "Formu Yazdır"

  // Creates a screen inside a panel of another screen: no border, fills the panel.
  template <class T, class... Args>
  static T* EmbedForm(QWidget* AParent, T*& Reference, Args&&... args)
  {
    Reference = nullptr;
    T* f = new T(std::forward<Args>(args)...);
    try {
      Embed(f, AParent);
    } catch (...) {
      delete f;
      throw;
    }
    Reference = f;
    return f;
  }
  static void Embed(TFormOrj* form, QWidget* AParent);

  // An action of the screen, found by its name, with its hint; its shortcut works wherever
  // the focus is inside the screen.
  static QAction* NewAction(QWidget* owner, const char* name, const QString& caption, const QString& hint,
                            const QKeySequence& shortcut = {});

  void ShowProgressMessage(const QString& MessageStr);
  void ShowProgressMessage(const QString& MessageStr, int DelayMs);
  void HideProgressMessage();
  TFormOrj* ProgressMessageForm() const { return m_progress; }

  void OpenDataSet(TKorDataSet& DataSet);
  void CloseDataSet(TKorDataSet& DataSet);
  void CloseAllDataSets();

  // Scales controls and fonts by num/den (Ctrl+plus: 110/100, Ctrl+minus: 100/110).
  void Zoom(int num, int den);
  double ZoomFactor() const { return m_zoom; }

  // A screen that sits inside another screen (a page or a panel) rather than being a window.
  bool IsEmbedded() const;
  // Esc on a screen that is a closable page (of the main window, the desk, a list's tabs)
  // asks that page's owner to close it, as the page's close button does, once the current
  // event is handled; false when the screen is no such page.
  bool ClosePage();
  // Whether the screen holds something typed that is not stored yet. A page or the program
  // that goes asks such a screen first (IcindekilerKapanabilir).
  virtual bool DegisiklikVar() { return false; }
  // Before this screen's page or window goes: every screen inside it that holds a change is
  // shown and closed as closing it alone would be, its own question asked (its page's close
  // question, or its own on closing). False as soon as one is kept: nothing more is closed.
  bool IcindekilerKapanabilir();
  // Puts the tab order of the widgets under Root in the order their layouts place them:
  // rows top to bottom, boxes left to right, the pages of a tab widget after its tabs.
  // Root (a screen or a part of one) then closes the cycle: Tab past its last box comes
  // back to its first, Shift+Tab before its first goes to its last, wherever it is shown.
  static void TabOrderAsLaidOut(QWidget* Root);
  void RestoreLayout();
  void SaveLayout();
  void PrintForm();

  // Lives for the run of a batch that processes window events between its items. Closing the
  // screen meanwhile (its page's close button, Ctrl+F4) stops the batch as a second press of
  // its action does, says "İşlem durduruldu!", and closes the screen, with its page, once the
  // batch has ended: the screen is never freed under its own running loop.
  class TTopluIslem {
  public:
    TTopluIslem(TFormOrj* form, bool& busy);
    TTopluIslem(TFormOrj* form, std::function<void()> stop);
    ~TTopluIslem();
    TTopluIslem(const TTopluIslem&) = delete;
    TTopluIslem& operator=(const TTopluIslem&) = delete;

  private:
    TFormOrj* m_form;
  };
  bool TopluIslemde() const { return !m_topluDurdur.empty(); }

  // Hands the value typed into the open cell of a grid (the one holding the focus) to its
  // dataset, as leaving the cell does. Every key, button, menu and the closing of the screen
  // run it first; false when the cell refused the value: the refusal was told, the cell
  // stays open and the action does not run.
  bool HucreyiAktar();

protected:
  virtual void FormCreate() {}
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  // Enter in these keeps its own meaning.
  virtual bool KeepsEnter(QWidget* focus) const;
  // Handles Ctrl+keypad plus / Ctrl+minus; true when it zoomed.
  bool FormKeyUp(int key, Qt::KeyboardModifiers mods);

private:
  void Zoomed(QWidget* w, double f);
  // The page of a tab widget whose tabs close that holds this screen, before any screen it
  // sits in; nullptr when the screen is no such page (a window, or a part of another screen).
  QWidget* KapanirSayfa(QTabWidget** Tabs = nullptr) const;
  // Ctrl+P goes to the innermost screen holding the focus: its own print action, else the
  // form print. True when the event was taken.
  bool YazdirmaTusu(QObject* o, QEvent* e);
  bool m_shownOnce = false;
  std::vector<std::function<void()>> m_topluDurdur;  // one per running batch, innermost last
  bool m_topluSonrasiKapat = false;
  QPointer<QWidget> m_aktarilan;  // the cell editor being handed over
  bool m_layoutRestored = false;
  double m_zoom = 1.0;
  TFormOrj* m_progress = nullptr;
  QLabel* m_progressLabel = nullptr;
  std::vector<TKorDataSet*> m_dataSets;
};

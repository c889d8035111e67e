#pragma once
#include "Orj.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDM;

// A full backup of the working database, taken by pg_dump on this workstation into a
// folder here; the folder and the time of the last backup stay in the settings row.
class TFormYedekF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormYedekF(QWidget* owner = nullptr, TDM* dm = nullptr);

  QLineEdit* EditYEDEK_KLASOR = nullptr;
  QLineEdit* EditYEDEK_DOSYA = nullptr;
  QLineEdit* EditYEDEK_SON_ALMA = nullptr;
  QPlainTextEdit* MemoAciklama = nullptr;
  QAction* ActionYedekAl = nullptr;
  QAction* ActionKlasorKaydet = nullptr;
  QPushButton* BtnDurdur = nullptr;  // shown while a backup runs: the only input taken then

  // The time a backup may take before it is ended.
  static constexpr int kSureSiniriMs = 120 * 1000;

  // False when it stopped with a message.
  bool YedekAl();
  bool KlasorKaydet();

  // The database this screen backs up and the file name for it at a moment:
  // the name in upper case, "." , "yyyy-MM-dd-hh-mm", ".BAK".
  QString Database() const;
  static QString BackupFileName(const QString& database, const QDateTime& at);
  static QString DefaultFolder();  // the user's documents folder + "SqlYedek/"

protected:
  void showEvent(QShowEvent* e) override;

private:
  void ShowLastBackup();
  // The folder box's text as it is stored: refused (raising) when it does not fit its column
  // or holds a tab or a line break.
  QString KlasorMetni() const;
  TDM* m_dm;
  QWidget* m_girdiler = nullptr;  // every box and button but the stop
  bool m_durdur = false;
};

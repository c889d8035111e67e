#pragma once
#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Soap {
class TSoapClient;
}

// "Dokuman Test": sends one chosen file to the MEDULA document service and writes the
// answer into its pane. The test document id, follow-up number and document type are typed
// into the screen and remembered for the user.
class TFormDokumanTest : public QDialog {
  Q_OBJECT
public:
  explicit TFormDokumanTest(QWidget* parent = nullptr);
  ~TFormDokumanTest() override;

  QLineEdit* Edit1 = nullptr;  // the file name
  QLineEdit* EditEvrakId = nullptr;
  QLineEdit* EditTakipNo = nullptr;
  QLineEdit* EditTuru = nullptr;
  QPushButton* BtnSec = nullptr;
  QPushButton* BtnGonder = nullptr;
  QPlainTextEdit* MemoLog = nullptr;

  Soap::TSoapClient& Istemci() const { return *HTTPRIO1; }

  // The file's bytes in base64, in lines of 76 characters separated by CR LF.
  static QString MimeBase64(const QByteArray& Data);

  void SecClick();
  // True when the service was called and its answer written into the pane.
  bool GonderClick();

private:
  void LogYaz(const QString& Text);
  void DegerleriYukle();
  void DegerleriSakla();
  std::unique_ptr<Soap::TSoapClient> HTTPRIO1;
};

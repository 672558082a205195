// The program's message and one-line input boxes: a heading with a line under it, an
// icon, the message, an optional input field and a row of buttons. Every call makes
// its own box, shows it modally and frees it, so boxes opened from inside another box
// are independent of it.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Kinds of message.
enum : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtApplication = 4 };
// Buttons, as bit flags.
enum : uint16_t { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
// Results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class TMsgDlgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMsgDlgForm(QWidget* Parent = nullptr);

  QLabel* ResIcon;
  QLabel* LblMsg;
  QLineEdit* EdiInput;
  QLabel* LblCaption;
  QWidget* PnlButtons;
  QPushButton* BtnYes;
  QPushButton* BtnNo;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;
  QFrame* CaptionSep;
  QFrame* ButtonsSep;

  int Flag = 0;  // 0 message, 1 input
  int BtnSpace = 0;
  int BtnWidth = 0;

  void Layout(const QString& Msg);
  void SetHeading(const QString& Caption, int Kind);
  void SetIcon(int Kind);
  void SetButtons(uint16_t Buttons);
  QPushButton* DefaultButton() const;
  QPushButton* CancelButton() const;

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void SetClientSize(int Width, int Height);
};

// Hooks the main window sets so that it treats each box as a nested dialog.
extern std::function<void(QDialog*)> MsgDlgBeforeShow;
extern std::function<void(QDialog*)> MsgDlgAfterShow;

// The modal result: mrYes, mrNo, mrOk or mrCancel. An empty Caption takes the heading
// from Kind.
int ShowMsgDlg(const QString& Msg, uint8_t Kind, uint16_t Buttons, const QString& Caption);
// True with the entered text in Value when closed with OK; Value unchanged otherwise.
bool InputDlg(const QString& Caption, const QString& Prompt, QString& Value);
// The entered text, or Default when the box was cancelled.
QString InputDlgText(const QString& Caption, const QString& Prompt, const QString& Default);
bool IsMsgDlgShowing();

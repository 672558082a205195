/*
 * Builds a fixed-size modal dialog that asks for a folder, and runs it. SelectTargetFolder makes
 * the form on first use, hands it the roles of the calling window and calls SelectDirectory, which
 * sets the texts and the proposed folder, shows the form and, after OK, stores the entered text
 * before returning it. The constructor places the widgets in scaled design units and ends with
 * FormCreate, which adapts them to the language pack and the desktop. The same form serves later
 * calls, so each showing sets its texts and folder afresh.
 */
#include "shell/Dir.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "controls/CommandDialog.h"
#include "controls/DlgColors.h"
#include "controls/DialogHost.h"
#include "controls/MainServices.h"
#include "controls/MyBevel.h"
#include "controls/SelDir.h"
#include "controls/SmpPanel.h"
#include "controls/SpeedButton.h"
#include "controls/UtilsDPI.h"
#include "shell/Commun.h"
#include "controls/XPParams.h"
#include "extensions/LoadDLLTranslation.h"
#include "texts/TextStore.h"
#include "platform/Exceptions.h"
#include "platform/IniFiles.h"
#include "shell/Main.h"

// Hands out the pointer slot itself rather than a copy, so that CreateFormOnce can put the new
// form into it.
TDirForm*& DirForm() { return CommandDialogForm<TDirForm>(); }

namespace {

// Design units, put through DpiScale wherever they are used. The button strip takes the bottom 50
// of the 156, so it starts at 106.
constexpr int ClientWidth = 358, ClientHeight = 156, ButtonsHeight = 50;
// The blue of the title's underline on the newer desktops.
constexpr TColor CaptionLineColor = 0x00DE3C12;


const QString ParamsSection = QStringLiteral("Params");
const QString CopyToKey = QStringLiteral("CopyTo");

}  // namespace

TDirForm::TDirForm(QWidget* Parent) : TDialogFormEx(Parent) {
  setObjectName(QStringLiteral("DirForm"));
  // Returns the widget in its own type, so that creating, naming and parenting fit in one
  // assignment. The Qt parent given here owns the widget and deletes it.
  auto Make = [](auto* W, const char* Name, QWidget* Owner) {
    W->setObjectName(QString::fromLatin1(Name));
    W->setParent(Owner);
    return W;
  };
  EdiDir = Make(new QLineEdit, "EdiDir", this);
  SBDir = Make(new TSpeedButton, "SBDir", this);
  LblMsg = Make(new QLabel, "LblMsg", this);
  ResIcon = Make(new QLabel, "ResIcon", this);
  PnlButtons = Make(new TSimplePanel, "PnlButtons", this);
  BOk = Make(new QPushButton(QStringLiteral("Ok")), "BOk", PnlButtons);
  BAnnuler = Make(new QPushButton(QStringLiteral("Annuler")), "BAnnuler", PnlButtons);
  LblCaption = Make(new QLabel, "LblCaption", this);
  CaptionSep = Make(new TMyBevel, "CaptionSep", this);

  setWindowTitle(QStringLiteral("Dossier"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(DpiScale(ClientWidth), DpiScale(ClientHeight));

  const int LineHeight = fontMetrics().height();
  SBDir->setGeometry(DpiScale(321), DpiScale(62), DpiScale(23), DpiScale(21));
  SBDir->setAutoRaise(true);
  // The width is what the icon column and a right margin leave: 358 - 56 - 12 = 290 design units.
  LblMsg->setGeometry(DpiScale(56), DpiScale(44), DpiScale(ClientWidth) - DpiScale(56) - DpiScale(12), LineHeight);
  ResIcon->setGeometry(DpiScale(12), DpiScale(44), DpiScale(32), DpiScale(32));
  // Top and height subtract and add the same scaled value, so the strip ends exactly at the form's
  // bottom edge whatever the rounding.
  PnlButtons->setGeometry(0, DpiScale(ClientHeight) - DpiScale(ButtonsHeight), DpiScale(ClientWidth), DpiScale(ButtonsHeight));
  PnlButtons->SetColor(clBtnFace);
  PnlButtons->SetBevelWidth(1);
  PnlButtons->SetBevelColor(clBtnShadow);
  PnlButtons->SetBevelEdges(TBevelEdge::beTop);
  BOk->setGeometry(DpiScale(188), DpiScale(13), DpiScale(75), DpiScale(25));
  BOk->setDefault(true);
  BAnnuler->setGeometry(DpiScale(270), DpiScale(13), DpiScale(75), DpiScale(25));
  LblCaption->setGeometry(DpiScale(12), DpiScale(12), DpiScale(ClientWidth) - 2 * DpiScale(12), LineHeight);
  CaptionSep->setGeometry(DpiScale(12), DpiScale(28), DpiScale(185), DpiScale(2));
  CaptionSep->SetStyle(TMyBevelStyle::bsSeparator);
  CaptionSep->SetBorderWidth(1);
  CaptionSep->SetDrawColor(clBtnShadow);
  EdiDir->setGeometry(DpiScale(56), DpiScale(62), DpiScale(262), DpiScale(21));
  setTabOrder(EdiDir, SBDir);
  setTabOrder(SBDir, BOk);
  setTabOrder(BOk, BAnnuler);

  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(SBDir, &QToolButton::clicked, this, &TDirForm::SBDirClick);
  BrowseFolder = [](const QString& Title, const QString& Start) { return BrowseForFolder(Title, Start); };
  // Has to come last: it reads the geometry set above and replaces some of the texts and colours.
  FormCreate();
}

void TDirForm::FormCreate() {
  setWindowTitle(QGuiApplication::applicationDisplayName());
  if (LanguageLoaded) {
    if (!GetTrBtnOk.isEmpty()) BOk->setText(GetTrBtnOk);
    if (!GetTrBtnCancel.isEmpty()) BAnnuler->setText(GetTrBtnCancel);
  }
  // The two-unit separator becomes a one-pixel gradient line. The shift of 3 is in device pixels,
  // not scaled: at a scale of 1 the line moves from y 28 to 31.
  if (WinVistaOrLater) {
    CaptionSep->SetParentColor(true);
    CaptionSep->SetStyle(TMyBevelStyle::bsGradient);
    CaptionSep->SetDrawColor(CaptionLineColor);
    CaptionSep->setGeometry(CaptionSep->x(), CaptionSep->y() + 3, CaptionSep->width(), 1);
    PnlButtons->SetColor(UIPanelColor);
    PnlButtons->SetBevelColor(UILineColor);
  }
  const int IconSize = DpiScale(32);
  const QRect Icon = ResIcon->geometry();
  // Centres a scaled 32-unit square on the label's place; with the size the constructor gave the
  // label, both offsets are 0.
  ResIcon->setGeometry(Icon.x() + (Icon.width() - IconSize) / 2, Icon.y() + (Icon.height() - IconSize) / 2,
                       IconSize, IconSize);
  ResIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(IconSize, IconSize));
  // Stretches the line to equal margins on both sides, 358 - 2 * 12 = 334 design units instead of
  // the 185 set first.
  CaptionSep->resize(width() - 2 * CaptionSep->x(), CaptionSep->height());
  SBDir->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
}

void TDirForm::LoadCopyTo() {
  const TIniFile Ini(StartupContext.IniFileName);
  // "ERR" marks a missing key, so it is turned down below like an empty value or a folder that is
  // gone.
  const QString CopyTo = Ini.ReadString(ParamsSection, CopyToKey, QStringLiteral("ERR"));
  QString Folder;
  if (CopyTo != QStringLiteral("ERR") && !CopyTo.isEmpty() && QFileInfo(CopyTo).isDir()) {
    Folder = CopyTo;
  } else if (const IFolders* Places = Context().Folders) {
    // The open folder is asked for only when the save folder is empty. Without a Folders role the
    // field is simply emptied, which also removes what an earlier showing left in it.
    Folder = Places->EnregistrerDir();
    if (Folder.isEmpty()) Folder = Places->OuvrirDir();
  }
  EdiDir->setText(Folder);
}

void TDirForm::SaveCopyTo() {
  try {
    TIniFile Ini(StartupContext.IniFileName);
    Ini.WriteString(ParamsSection, CopyToKey, EdiDir->text());
    Ini.UpdateFile();
  } catch (const std::exception&) {
    // The folder is still returned; it will simply not be proposed next time.
  }
}

void TDirForm::SBDirClick() {
  if (!BrowseFolder) return;
  // The prompt doubles as the picker's title. An empty answer means nothing was chosen and leaves
  // the typed folder as it was.
  const QString Chosen = BrowseFolder(LblMsg->text(), EdiDir->text());
  if (!Chosen.isEmpty()) EdiDir->setText(Chosen);
}

QString TDirForm::SelectDirectory(const QString& Title, const QString& Prompt) {
  QFont Bold = LblCaption->font();
  Bold.setBold(true);
  LblCaption->setFont(Bold);
  LblCaption->setText(Title);
  LblMsg->setText(Prompt);
  LoadCopyTo();
  EdiDir->setFocus();
  bool Ok;
  // With a main window its own modal display is used; without one the dialog runs its own loop.
  if (IChrome* Frame = Context().Chrome)
    Ok = Frame->ShowModalForm(this);
  else
    Ok = exec() == QDialog::Accepted;
  QString Result;
  if (Ok) {
    SaveCopyTo();
    Result = EdiDir->text();
  }
  // Done after OK and Cancel alike, to bring the main window back to the front once the dialog has
  // closed.
  if (TDialogHost* Host = Context().Dialogs)
    if (QWidget* Main = Host->MainForm()) {
      Main->raise();
      Main->activateWindow();
    }
  return Result;
}

QString SelectTargetFolder(TMainServices* Services, const QString& Title, const QString& Prompt) {
  CreateFormOnce(DirForm());
  // Set at every call, since the form outlives it and Services may differ; SelectDirectory and
  // LoadCopyTo read the folders, the frame and the dialog host from this context.
  DirForm()->SetContext(ServicesRoles(Services));
  return DirForm()->SelectDirectory(Title, Prompt);
}

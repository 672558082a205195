/*
 * Saves the current layer to a file of its own through a modal dialog whose one choice is the
 * format. OK runs BOkClick, which proposes a name made from the layer's caption, asks for the
 * path, keeps it in FileName, closes the dialog and lets ExportCurrentLayer write. The radio index
 * is looked up again in LayerExportFormats(), so the list shown must match that table, and
 * FillFormats runs at each opening to keep it so.
 */
#include "dialogs/files/ExportLayer.h"

#include <QDir>
#include <algorithm>
#include <QPushButton>
#include <exception>

#include "controls/ActiveDocument.h"
#include "controls/CommandDialog.h"
#include "controls/CommandHost.h"
#include "controls/DesignedText.h"
#include "controls/Folders.h"
#include "controls/LibLang.h"
#include "controls/MyMsgDlg.h"
#include "controls/NamedControl.h"
#include "controls/RadioGroup.h"
#include "files/BmpOE2.h"
#include "files/FileFormats.h"
#include "texts/CommonTexts.h"
#include "texts/FileTexts.h"

TExportLayerForm*& ExportLayerForm() { return CommandDialogForm<TExportLayerForm>(); }

QString ProposedLayerFileName(const QString& Caption, const QString& Ext) {
  // A caption is free text: a separator in it must not lead the file elsewhere.
  QString Name = Caption;
  Name.remove(u'/');
  Name.remove(u'\\');
  // The text from the last dot on is replaced, and a dot in first place does not count:
  // "Sky.old.png" with "bmp" gives "Sky.old.bmp", while ".png" gives ".png.bmp".
  const qsizetype Dot = Name.lastIndexOf(u'.');
  if (Dot > 0) Name.truncate(Dot);
  return Name + u'.' + Ext;
}

TExportLayerForm::TExportLayerForm(QWidget* Parent) : TMainDialogForm(Parent) {
  setObjectName(QStringLiteral("ExportLayerForm"));
  TextId(this, TxtFileExportLayerTitle);
  RGFormat = Named(this, "RGFormat", new TRadioGroup);
  TextId(RGFormat, TxtFileExportFormatGroup);
  FillFormats();
  RGFormat->setGeometry(10, 8, 200, 100);
  BOk = TextId(Named(this, "BOk", new QPushButton), TxtExport);
  BAnnuler = TextId(Named(this, "BAnnuler", new QPushButton), TxtCancel);
  BOk->setGeometry(20, 118, 85, 26);
  BAnnuler->setGeometry(115, 118, 85, 26);
  BOk->setDefault(true);
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(BAnnuler, &QPushButton::clicked, this, [this] { close(); });
  OkButton = BOk;
  CancelButton = BAnnuler;
  DialogMode = TMainDialogMode::dmModal;
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(220, 154);
}

void TExportLayerForm::FillFormats() {
  QStringList Names;
  for (const TFileFormat* F : LayerExportFormats()) Names << F->Name;
  if (Names == RGFormat->Items()) return;
  // The choice is carried over by name, since a new row can shift the indexes. A name no longer
  // listed gives -1, which becomes row 0.
  const QString Chosen = RGFormat->Items().value(RGFormat->ItemIndex());
  RGFormat->SetItems(Names);
  RGFormat->SetItemIndex(std::max(0, int(Names.indexOf(Chosen))));
}

const TFileFormat* TExportLayerForm::Format() const {
  const std::vector<const TFileFormat*> Formats = LayerExportFormats();
  const int Index = RGFormat->ItemIndex();
  return Index >= 0 && Index < int(Formats.size()) ? Formats[size_t(Index)] : nullptr;
}

void TExportLayerForm::BOkClick() {
  TLayerItem* L = Doc() ? Doc()->CurrentLayer() : nullptr;
  if (!L) return;
  const TFileFormat* F = Format();
  if (!F || F->Extensions.isEmpty()) return;
  const QString Proposed = ProposedLayerFileName(L->DisplayCaption(), F->Extensions.first());
  const QString Folder = Context().Folders ? Context().Folders->EnregistrerDir() : QString();
  const QString Name = SaveTypeDialog(Proposed, F->Name, Folder, windowTitle());
  if (Name.isEmpty()) return;
  FileName = Name;
  // The dialog is confirmed before the write, so its result tells that a name was chosen, not that
  // the file was written.
  CloseOk();
  ExportCurrentLayer();
}

bool TExportLayerForm::ExportCurrentLayer() {
  const TDocument* D = Doc();
  const TFileFormat* F = Format();
  if (!D || !D->CurrentLayer() || !F) return false;
  try {
    // The guard ends with the try block, so on an exception the busy state is over before the
    // message box opens.
    TActionGuard Busy(Host());
    F->WriteLayer(D->Bitmap(), D->HasAlpha() ? D->Mask() : nullptr, FileName);
    return true;
  } catch (const std::exception&) {
    ShowMsgDlg(FormatLibText(LibOeMsgErrorSaving, {QDir::toNativeSeparators(FileName)}), mtError, mbOK, QString());
    return false;
  }
}

const std::vector<TCommandDialog>& LayerExportDialogs() {
  static const std::vector<TCommandDialog> List = [] {
    TCommandDialog Export = ReadiedRow(
        ExportLayerForm(), "MenuCalqueExporter",
        [](TExportLayerForm* D, const TDialogContext& C) {
          D->setWindowTitle(C.Title);
          D->FillFormats();
        },
        TDialogStep::dsOwn).On(TDialogPlace::dpImage);
    // A document without a current layer refuses the command, as does having no document at all.
    Export.Allows = [](const TDialogContext& C) { return C.Active && C.Active->CurrentLayer() != nullptr; };
    return std::vector<TCommandDialog>{Export};
  }();
  return List;
}

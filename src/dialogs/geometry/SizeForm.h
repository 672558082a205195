// What the canvas size (Rec.h) and image size (Redim.h) dialogs share: the background's
// size and memory, read only, and the new size typed in pixels, percent, centimetres or
// inches (the first unit from the size-unit setting), the memory following the typed size;
// the OK and Cancel buttons; the size bound to the record's "Width" and "Height" in pixels
// (1 to MaxSize); and OK's check that the new size fits in memory. Base is TMainDialogForm,
// or TPipetteForm for a dialog that takes the eyedropper's colour.
#pragma once

#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "commands/CommandRecord.h"
#include "commands/ParamBinder.h"
#include "controls/DlgMain.h"
#include "controls/Folders.h"
#include "dialogs/geometry/GeomControls.h"
#include "dialogs/geometry/GeomUtils.h"
#include "document/MyGraphic.h"
#include "texts/CommonTexts.h"

template <class Base>
class TSizeForm : public Base {
 public:
  // The largest side a new size may have, in pixels.
  static constexpr int MaxSize = 60000;

  QGroupBox* GBOld = nullptr;
  QLineEdit* EdiLargeur = nullptr;
  QLineEdit* EdiHauteur = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* EdiMem = nullptr;
  TFloatSpinEdit* EdiL = nullptr;
  TFloatSpinEdit* EdiH = nullptr;
  QLabel* Image1 = nullptr;
  QComboBox* CmbUnit = nullptr;
  QPushButton* BOk = nullptr;
  QPushButton* BAnnuler = nullptr;

  // The resolution in pixels per inch the centimetres and inches are counted with.
  virtual double Resolution() const = 0;
  // The value of a size field in pixels with the current unit.
  int WidthPixels() const { return UnitToPixels(EdiL->Value(), IndexUnit, L, Resolution()); }
  int HeightPixels() const { return UnitToPixels(EdiH->Value(), IndexUnit, H, Resolution()); }
  // The size fields show the same size in the unit chosen.
  void CmbUnitChange() {
    const int W = WidthPixels();
    const int Hh = HeightPixels();
    IndexUnit = SizeUnitOfIndex(CmbUnit->currentIndex());
    const QString Format = IndexUnit == TSizeUnit::suPixels ? QStringLiteral("0") : QStringLiteral("0.00");
    EdiL->SetFormat(Format);
    EdiH->SetFormat(Format);
    EdiL->SetValue2(PixelsToUnit(W, IndexUnit, L, Resolution()));
    EdiH->SetValue2(PixelsToUnit(Hh, IndexUnit, H, Resolution()));
  }
  virtual void EdiLChange() = 0;
  virtual void EdiHChange() = 0;
  virtual void BOkClick() = 0;
  // The values OK runs: the record's, as the controls show them.
  TCommandValues Values() const { return FBinder.Values(); }

 protected:
  TSizeForm(const TCommandRecord& Record, QWidget* Parent) : Base(Parent), FBinder(Record) {}

  // The background's size, and the new size OK takes, in pixels.
  int L = 0;
  int H = 0;
  TSizeUnit IndexUnit = TSizeUnit::suPixels;
  int NewL = 0;
  int NewH = 0;
  // The values of the record as the controls show them.
  TParamBinder FBinder;

  // The size boxes (see MakeSizeBoxes); the new box and the width and height labels of
  // the current box, then of the new box, go to the dialog's own members.
  void MakeSizes(const TDesignedText& OldTitle, const char* NewName, int NewHeight,
                 const char* const (&Labels)[4], QGroupBox*& New, QLabel*& OldWidth, QLabel*& OldHeight,
                 QLabel*& NewWidth, QLabel*& NewHeightLabel) {
    const geomui::TSizeBoxes Sizes = geomui::MakeSizeBoxes(this, OldTitle, NewName, NewHeight, Labels);
    New = Sizes.New;
    OldWidth = Sizes.OldWidthLabel;
    OldHeight = Sizes.OldHeightLabel;
    NewWidth = Sizes.NewWidthLabel;
    NewHeightLabel = Sizes.NewHeightLabel;
    GBOld = Sizes.Old;
    EdiLargeur = Sizes.EdiLargeur;
    EdiHauteur = Sizes.EdiHauteur;
    Label5 = Sizes.MemoryLabel;
    EdiMem = Sizes.EdiMem;
    EdiL = Sizes.EdiL;
    EdiH = Sizes.EdiH;
    Image1 = Sizes.Bracket;
    CmbUnit = Sizes.CmbUnit;
  }
  // OK and Cancel side by side at Top.
  void MakeOkCancel(int Top) {
    BOk = TextId(geomui::Named(this, "BOk", new QPushButton), TxtOk);
    BAnnuler = TextId(geomui::Named(this, "BAnnuler", new QPushButton), TxtCancel);
    BOk->setGeometry(124, Top, 80, 26);
    BAnnuler->setGeometry(212, Top, 80, 26);
  }
  void ConnectSizes() {
    this->connect(CmbUnit, &QComboBox::currentIndexChanged, this, [this] { CmbUnitChange(); });
    this->connect(EdiL, &TFloatSpinEdit::OnChange, this, [this] { EdiLChange(); });
    this->connect(EdiH, &TFloatSpinEdit::OnChange, this, [this] { EdiHChange(); });
  }
  // The first unit from the size-unit setting.
  void InitUnit() {
    const IFolders* S = Folders();
    IndexUnit = InitialSizeUnit(S ? S->UniteDefaut() : 0);
    {
      const QSignalBlocker Block(CmbUnit);
      CmbUnit->setCurrentIndex(static_cast<int>(IndexUnit));
    }
    CmbUnitChange();
  }
  // The size in pixels the fields give in their unit.
  void BindSize() {
    FBinder.Bind("Width", EdiL, [this] { return double(std::clamp(WidthPixels(), 1, MaxSize)); },
                 [this](double V) { EdiL->SetValue2(PixelsToUnit(int(std::lround(V)), IndexUnit, L, Resolution())); });
    FBinder.Bind("Height", EdiH, [this] { return double(std::clamp(HeightPixels(), 1, MaxSize)); },
                 [this](double V) { EdiH->SetValue2(PixelsToUnit(int(std::lround(V)), IndexUnit, H, Resolution())); });
  }

  // The background's size as the dialog shows.
  void TakeBackgroundSize() {
    const TDocument* S = this->Doc();
    const TBitmap* Fond = S ? S->Background() : nullptr;
    L = Fond ? Fond->Width() : 0;
    H = Fond ? Fond->Height() : 0;
  }
  void ShowMemory(int Width, int Height) { EdiMem->setText(BitmapMemoryText(Width, Height)); }
  // The background's size and memory in the read-only box.
  void ShowOldSize() {
    EdiLargeur->setText(QString::number(L));
    EdiHauteur->setText(QString::number(H));
    ShowMemory(L, H);
  }
  // The unit of the list, with its number format.
  void TakeUnit() {
    IndexUnit = SizeUnitOfIndex(CmbUnit->currentIndex());
    const QString Format = IndexUnit == TSizeUnit::suPixels ? QStringLiteral("0") : QStringLiteral("0.00");
    EdiL->SetFormat(Format);
    EdiH->SetFormat(Format);
  }
  // The new size starts as the background's.
  void ShowNewSize() {
    EdiL->SetValue2(PixelsToUnit(L, IndexUnit, L, Resolution()));
    EdiH->SetValue2(PixelsToUnit(H, IndexUnit, H, Resolution()));
  }
  // OK's new size from the fields; false (the user told) when a changed size does not fit
  // in memory.
  bool TakeNewSize() {
    NewL = std::clamp(WidthPixels(), 1, MaxSize);
    NewH = std::clamp(HeightPixels(), 1, MaxSize);
    return (NewL == L && NewH == H) || CheckBitmapMemory(NewL, NewH);
  }
};

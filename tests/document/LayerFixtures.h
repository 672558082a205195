// Test helpers for layered documents: a layers panel that behaves as the document
// window's one (without thumbnails), a small text payload, and a digest of a whole
// document. Everything lives in an anonymous namespace: each test file gets its own.
#pragma once

#include <gtest/gtest.h>

#include <QIODevice>
#include <sstream>
#include <string>
#include <vector>

#include "document/LayerStream.h"
#include "document/LayerUtils.h"
#include "document/LayersPanel.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"

namespace {

// A payload that renders its text as a small coloured block and gives the layer its
// opacity, as a text layer does.
class TFakeText : public TLayerData {
 public:
  QString Text;
  int Opacity = 100;
  void Assign(const TLayerData* NewData) override {
    if (auto* T = dynamic_cast<const TFakeText*>(NewData)) {
      Text = T->Text;
      Opacity = T->Opacity;
    }
  }
  void SaveToStream(QIODevice& S) override {
    WriteStreamString(S, Text);
    WriteInt32(S, Opacity);
  }
  void LoadFromStream(QIODevice& S) override {
    Text = ReadStreamString(S);
    Opacity = ReadInt32(S);
  }
  void PrepareBitmaps(TLayerItem* Item) override {
    const TColor C = RGB(Text.size() * 40 % 256, 90, 200);
    InitLayerBitmap(Item->Bitmap(), Text.size() * 2 + 1, 3, C);
    InitLayerBitmap(Item->Mask(), Text.size() * 2 + 1, 3, clBlack);
    Item->Opacity = static_cast<uint8_t>(Opacity);
  }
};

// Installs the need-layer-data hook for the test's lifetime.
struct TFakeTextHook {
  TFakeTextHook() {
    OnNeedLayerData = [](TLayerItem* Item) {
      if (!Item->Data()) Item->SetData(new TFakeText);
    };
  }
  ~TFakeTextHook() { ResetLayerHooks(); }
};

// The layers panel as the document window has it, without drawing: it follows the
// document's announcements only (the thumbnails it redrew, the current layer, the
// rebuilds), and its layer operations are the document's.
class TFakeLayersPanel : public IDocumentListener {
 public:
  explicit TFakeLayersPanel(TMyImageLayered* Image) : FImage(Image) { FImage->AddListener(this); }
  ~TFakeLayersPanel() override {
    if (FImage) FImage->RemoveListener(this);
  }
  TFakeLayersPanel(const TFakeLayersPanel&) = delete;
  TFakeLayersPanel& operator=(const TFakeLayersPanel&) = delete;
  int Current = -1;
  std::vector<int> Thumbs;
  int Synchronized = 0;
  // One entry per layer, as the panel's thumbnails would stand.
  int Rows = 0;

  TMyImageLayered* Image() const { return FImage; }
  void ResetLayerIndex() { Current = FImage->LayerIndex(); }

  void DocumentChanged(const TDocumentEvent& E) override {
    switch (E.Change) {
      case TDocumentChange::LayerInserted: ++Rows; break;
      case TDocumentChange::LayerRemoved: --Rows; break;
      case TDocumentChange::LayerChanged: Thumbs.push_back(E.Index); break;
      case TDocumentChange::LayersReset:
      case TDocumentChange::Size:
        ++Synchronized;
        Rows = FImage->Layers()->Count();
        break;
      case TDocumentChange::CurrentLayer: Current = E.Index; break;
      case TDocumentChange::Destroyed: FImage = nullptr; break;
      default: break;
    }
  }

  void Move(int CurIndex, int NewIndex, bool) { FImage->MoveLayer(CurIndex, NewIndex); }
  void InsertNewBackground(const TBitmap* Bitmap, const TBitmap* Mask, bool TransparentBkg, const QString& Caption) {
    FImage->InsertNewBackground(Bitmap, Mask, TransparentBkg, Caption);
  }
  int AddLayer(const TBitmap* Bitmap, const TBitmap* Mask, TPoint Pos, int Opacity, const QString& Caption) {
    return FImage->InsertLayer(Bitmap, Mask, Pos, Opacity, Caption);
  }
  int AddLayerColor(TColor Color, int Opacity, bool Invert, const QString& Caption) {
    return FImage->InsertLayerColor(Color, Opacity, Invert, Caption);
  }
  int AddLayerAdjust(const TAdjustLayerInfos& Infos, int Opacity, const QString& Caption) {
    return FImage->InsertLayerAdjust(Infos, Opacity, Caption);
  }
  int AddLayerData(TLayerData* Data, const QString& Caption) { return FImage->InsertLayerData(Data, Caption); }
  void DeleteLayer(int Index) { FImage->DeleteLayer(Index); }
  void DeleteBackground(bool DeleteMask) { FImage->DeleteBackground(DeleteMask); }

 private:
  TMyImageLayered* FImage;
};

// Everything a layer holds, as text.
inline std::string LayerDigest(const TLayerItem& L) {
  std::ostringstream S;
  S << L.Caption.toStdString() << '|' << L.Visible << L.Locked << '|' << L.BlendMode << ',' << L.Reserved1 << ','
    << L.Reserved2 << ',' << L.Tag << ",t" << int(L.LayerType) << ',' << L.Color << ',' << L.Color2 << ",@"
    << L.Pos.X << ',' << L.Pos.Y << ",o" << int(L.Opacity) << ",a" << L.AdjustInfos.Luminosity << ','
    << L.AdjustInfos.Contrast << ',' << L.AdjustInfos.Saturation << ',' << L.AdjustInfos.Hue << ','
    << L.AdjustInfos.Gamma << ",s" << L.ShadowInfos.DrawShadow << ',' << L.ShadowInfos.Color << ','
    << L.ShadowInfos.DX << ',' << L.ShadowInfos.DY << ',' << L.ShadowInfos.Opacity << ',' << L.ShadowInfos.Blur
    << ',' << int(L.ShadowInfos.Style) << ",b" << L.Bitmap()->Width() << 'x' << L.Bitmap()->Height() << ':'
    << gwtest::BitmapDigest(*L.Bitmap()) << ",m" << L.Mask()->Width() << 'x' << L.Mask()->Height() << ':'
    << gwtest::BitmapDigest(*L.Mask());
  if (auto* T = dynamic_cast<const TFakeText*>(L.Data())) S << ",d" << T->Text.toStdString() << '/' << T->Opacity;
  return S.str();
}

inline std::vector<std::string> DocumentDigest(const TMyImageLayered& Image) {
  std::vector<std::string> D;
  for (int I = 0; I < Image.Layers()->Count(); ++I) D.push_back(LayerDigest(*Image.Layers()->GetItem(I)));
  return D;
}

// A document of five layers of every kind, with unusual properties everywhere.
inline void BuildDocument(TMyImageLayered& Image) {
  auto Bkg = gwtest::TestPicture(24, 16, 3);
  Image.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
  auto Pic = gwtest::TestPicture(9, 7, 5);
  auto Mask = gwtest::MakeBitmap(9, 7, [](int x, int y) {
    const int V = (x * 31 + y * 17) % 256;
    return RGB(V, V, V);
  });
  Image.AddLayer(Pic.get(), Mask.get(), TPoint{3, -2}, 77, QStringLiteral("Bitmap"));
  TLayerItem* L = Image.CurrentLayer();
  L->BlendMode = 7;
  L->Tag = 1234;
  L->Reserved1 = -5;
  L->Reserved2 = 99;
  L->Locked = true;
  L->ShadowInfos.DrawShadow = true;
  L->ShadowInfos.DX = -3;
  L->ShadowInfos.Blur = 4;
  L->ShadowInfos.Color = RGB(10, 20, 30);
  L->ShadowInfos.Style = TLayerShadowStyle::lstDiffuse;
  Image.AddLayerColor(RGB(200, 100, 50), 40, true, QStringLiteral("Colour"));
  Image.CurrentLayer()->Visible = false;
  Image.CurrentLayer()->Tag = 7;
  TAdjustLayerInfos A;
  A.Luminosity = 12;
  A.Hue = -40;
  A.Gamma = 1.7;
  Image.AddLayerAdjust(A, 60, QStringLiteral("Adjust"));
  Image.CurrentLayer()->BlendMode = 3;
  auto* T = new TFakeText;
  T->Text = QStringLiteral("Hello");
  T->Opacity = 85;
  const int I = Image.AddLayerData(T, QStringLiteral("Text"));
  Image.Layers()->GetItem(I)->Pos = TPoint{5, 6};
  T->PrepareBitmaps(Image.Layers()->GetItem(I));
}

}  // namespace

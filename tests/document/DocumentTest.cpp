// The document with no window: its undo steps by kind, the snapshots a filter reads, the
// cancelled step, the saved state, and what the document and the workspace announce.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "document/Document.h"
#include "document/Workspace.h"
#include "pixel/RectUtils.h"
#include "support/BitmapTest.h"

namespace {

// A document of a 12 x 8 picture and, with Layer, a 4 x 4 layer above it (current).
std::unique_ptr<TDocument> MakeDocument(bool Layer = false) {
  // The caller owns the document. Its colour count is set to 16777216 at the end, the value
  // StepsByKind expects to find in the recorded step.
  auto D = std::make_unique<TDocument>(10, TImageSourceType::srcFile);
  auto B = gwtest::TestPicture(12, 8, 7);
  D->Image()->AddBackground(B.get(), nullptr, QStringLiteral("#0"));
  if (Layer) {
    auto L = gwtest::TestPicture(4, 4, 8);
    const int At = D->Image()->AddLayer(L.get(), nullptr, TPoint(2, 2), 100, QStringLiteral("#1"));
    D->Image()->SetLayerIndex(At);
  } else {
    D->Image()->SetLayerIndex(0);
  }
  D->SetColorCount(16777216);
  return D;
}

// Listens to documents and to the workspace alike. Changes are kept as their numeric values, so
// the expected lists depend on the order of the enumerators. The document pointers serve as
// identities to compare and are not followed.
struct TRecorder : IDocumentStateListener, IWorkspaceListener {
  std::vector<int> Doc;
  std::vector<std::pair<int, TDocument*>> Ws;
  void DocumentStateChanged(TDocument*, TDocumentStateChange C) override { Doc.push_back(static_cast<int>(C)); }
  void WorkspaceChanged(TWorkspaceChange C, TDocument* D) override { Ws.emplace_back(static_cast<int>(C), D); }
};

TEST(DocumentTest, StepsByKind) {
  // One undo kind and what its step must hold. Layer chooses the two-layer document, where layer 1
  // is current.
  struct TCase {
    TModifInfo Kind;
    bool Layer;
    int LayerIndex;  // the step's layer
    bool Region;     // a region step of the selection's rectangle
    bool BmpSnapshot;
  };
  // miBkgAll and miMergeLayers expect layer 0 although layer 1 is current, so the kind, not the
  // current layer alone, decides which layer a step belongs to.
  const TCase Cases[] = {
      {TModifInfo::miFiltre, false, 0, true, true},
      {TModifInfo::miFiltre, true, 1, true, true},
      {TModifInfo::miBkgAll, true, 0, false, true},
      {TModifInfo::miLayerPos, true, 1, false, false},
      {TModifInfo::miDrawBmp, true, 1, false, true},
      {TModifInfo::miMergeLayers, true, 0, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Kind));
    auto D = MakeDocument(C.Layer);
    D->Selection.Visible = true;
    D->Selection.Rect = TRect(1, 1, 3, 3);
    D->PrepareUndo(C.Kind, QStringLiteral("Pas [Ctrl+F]"), TUndoContext{false, false, true});
    ASSERT_EQ(D->UndoList().Count(), 1);
    auto* Step = dynamic_cast<TUndoLayerItem*>(D->UndoList().CurrentUndo());
    // Fatal, because the checks below go through Step. It ends the whole test, not just this row.
    ASSERT_TRUE(Step);
    EXPECT_EQ(Step->Caption(), QStringLiteral("Pas")) << "the shortcut leaves the caption";
    EXPECT_EQ(Step->LayerIndex(), C.LayerIndex);
    EXPECT_EQ(Step->Image(), D->Image());
    EXPECT_EQ(Step->ModifKind(), static_cast<int>(C.Kind));
    EXPECT_EQ(Step->ColorCount(), 16777216);
    if (C.Region) {
      // The selection's rectangle on the layer, cut to it.
      const TBitmap* L = D->Bitmap();
      TRect Expected;
      // For the layer at (2, 2) the selection (1, 1, 3, 3) becomes (-1, -1, 1, 1) in layer
      // coordinates, and cutting it to 4 x 4 leaves (0, 0, 1, 1). On the background it stays as it
      // is.
      IntersectRect(Expected, D->WorkRect(), TRect(0, 0, L->Width(), L->Height()));
      EXPECT_FALSE(Expected.IsEmpty());
      EXPECT_EQ(Step->Region(), Expected);
    }
    // Checked apart from the step itself: miLayerPos and miMergeLayers record a step but leave no
    // bitmap snapshot.
    EXPECT_EQ(!D->BmpUndo()->Empty(), C.BmpSnapshot);
  }
}

TEST(DocumentTest, FilterSnapshotIsTheLayerAsItWas) {
  auto D = MakeDocument();
  // An independent copy made before the step, the reference for both the snapshot and the
  // cancelled picture.
  auto Before = gwtest::Copy(*D->Bitmap());
  D->Selection.Visible = true;
  D->Selection.Rect = TRect(2, 2, 6, 5);
  D->PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Filtre"), TUndoContext{});
  // The filter changes its region before it first reads the snapshot.
  TBitmap* B = D->Bitmap();
  // Right and bottom are exclusive: rows 2 to 4 and columns 2 to 5, which at three bytes a pixel
  // are bytes 6 to 17 of each row.
  for (int y = 2; y < 5; ++y)
    for (int x = 3 * 2; x < 3 * 6; ++x) B->ScanLine(y)[x] = 0;
  // The snapshot is asked for only now, after the region was overwritten, and must still show the
  // pixels as they were at PrepareUndo.
  D->TakePendingSnapshot();
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, *D->BmpUndo()));
  // Proves that the loop really changed the picture; otherwise the comparison before it and the
  // one after cancelling would show nothing.
  EXPECT_FALSE(gwtest::SameBitmaps(*Before, *B));
  EXPECT_TRUE(D->CancelStep(true));
  EXPECT_TRUE(gwtest::SameBitmaps(*Before, *D->Bitmap())) << "cancelling restores the pixels";
  EXPECT_EQ(D->UndoList().Count(), 0);
  EXPECT_TRUE(D->BmpUndo()->Empty());
}

TEST(DocumentTest, HidingKindsHideTheSelection) {
  auto D = MakeDocument(true);
  D->Selection.Visible = true;
  // The counterpart: a filter step leaves the selection visible, so the hiding below comes from
  // the kind and not from PrepareUndo as such.
  D->PrepareUndo(TModifInfo::miFiltre, QString(), TUndoContext{});
  EXPECT_TRUE(D->Selection.Visible);
  EXPECT_TRUE(TDocument::KindHidesSelection(TModifInfo::miLayerAll));
  D->PrepareUndo(TModifInfo::miLayerAll, QString(), TUndoContext{});
  EXPECT_FALSE(D->Selection.Visible);
}

TEST(DocumentTest, SavedStateAndAnnouncements) {
  auto D = MakeDocument();
  TRecorder R;
  D->AddStateListener(&R);
  EXPECT_FALSE(D->Modified()) << "a file source starts saved";
  EXPECT_TRUE(TDocument(5, TImageSourceType::srcNew).Modified()) << "a new picture starts modified";
  D->PrepareUndo(TModifInfo::miFiltre, QString(), TUndoContext{});
  EXPECT_TRUE(D->Modified());
  D->UndoList().Undo();
  EXPECT_FALSE(D->Modified()) << "undone back to the saved step";
  // Leaves the saved step again, so the MarkSaved that follows has to make the redone step the new
  // saved one.
  D->UndoList().Redo();
  D->MarkSaved(QStringLiteral("/p/a.png"));
  EXPECT_FALSE(D->Modified());
  D->MarkSaved(QStringLiteral("/p/a.png"));
  // The first MarkSaved gives 1 for the new name, then 0 for the save. The second has the same
  // name and gives 0 alone. The undo and redo calls before them add nothing to this listener.
  EXPECT_EQ(R.Doc, (std::vector<int>{1, 0, 0})) << "renamed once, saved twice";
  // The flag counts as a change by itself, even with the undo list standing at its saved step.
  D->FlagUndoAttenuer = true;
  EXPECT_TRUE(D->Modified());
  D->RemoveStateListener(&R);
  D->SetFileName(QStringLiteral("/p/b.png"));
  EXPECT_EQ(R.Doc.size(), 3u) << "a listener gone hears nothing";
}

TEST(DocumentTest, WorkspaceOwnsAndAnnounces) {
  TWorkspace W;
  TRecorder R;
  W.AddListener(&R);
  // The workspace takes ownership here. The plain pointer it returns is for use until Close.
  TDocument* A = W.Add(MakeDocument());
  TDocument* B = W.NewDocument(5);
  A->SetFileName(QStringLiteral("/p/a.png"));
  EXPECT_EQ(W.FindByFileName(QStringLiteral("/p/a.png")), A);
  EXPECT_EQ(W.Active(), nullptr) << "adding does not activate";
  W.SetActive(B);
  // Activating the document that is already active announces nothing, so P{1, B} appears once
  // below.
  W.SetActive(B);
  A->AddStateListener(&R);
  EXPECT_TRUE(W.Close(A));
  EXPECT_EQ(W.Active(), B) << "closing another keeps the active one";
  EXPECT_TRUE(W.Close(B));
  // B is no longer in the workspace, so the call returns false and announces nothing.
  EXPECT_FALSE(W.Close(B));
  EXPECT_EQ(W.Active(), nullptr);
  EXPECT_EQ(W.Count(), 0);
  using P = std::pair<int, TDocument*>;
  // 0 is added, 1 activated and 2 closed. Closing A leaves the active document alone, while
  // closing B, the active one, first announces that none is active and then the closing.
  EXPECT_EQ(R.Ws, (std::vector<P>{P{0, A}, P{0, B}, P{1, B}, P{2, A}, P{1, nullptr}, P{2, B}}));
  EXPECT_EQ(R.Doc, (std::vector<int>{2})) << "the document announced its closing";
}

}  // namespace

namespace {

// Every byte of every row, the padding included, and the bitmap's own flags.
bool SameBitmap(const TBitmap& A, const TBitmap& B) {
  // Compared before any row is read: equal heights and strides are what let the loop below use A's
  // row count and length for both bitmaps.
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat() ||
      A.RowStride() != B.RowStride() || A.Transparent != B.Transparent || A.XPelsPerMeter != B.XPelsPerMeter)
    return false;
  // The stride can be negative when rows are stored bottom up, hence its absolute value as the
  // byte count.
  for (int y = 0; y < A.Height(); ++y)
    if (std::memcmp(A.ScanLine(y), B.ScanLine(y), static_cast<size_t>(std::abs(A.RowStride()))) != 0) return false;
  return true;
}

}  // namespace

// A picture just read (an image with no layer) becomes the document's background: taken
// over, its pixels are moved and held once, with the same background as a copy gives; a
// bitmap with a transparent colour or an alpha channel, or a duplicate, is copied.
TEST(DocumentTest, TakeImageHoldsAReadPictureOnce) {
  struct TCase {
    const char* Name;
    TPixelFormat Format;
    bool Keyed;
    bool Copy;
    bool Moved;
  };
  // Just the first row expects a move. Each of the others differs from it in one respect, the copy
  // flag, the transparent colour or the format, and that alone forces a copy.
  const TCase Cases[] = {
      {"24-bit, taken over", TPixelFormat::pf24bit, false, false, true},
      {"24-bit, duplicated", TPixelFormat::pf24bit, false, true, false},
      {"24-bit with a transparent colour", TPixelFormat::pf24bit, true, false, false},
      {"32-bit", TPixelFormat::pf32bit, false, false, false},
      {"8-bit", TPixelFormat::pf8bit, false, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Picture = gwtest::TestPicture(13, 7, 3);  // 13 pixels: rows with padding
    Picture->SetPixelFormat(C.Format);
    // Gives each column its own alpha, from 0 to 12 * 19 = 228, which fits a byte. A copy that
    // loses or mixes up the channel then shows in the comparison.
    if (C.Format == TPixelFormat::pf32bit)
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) Picture->ScanLine(y)[x * 4 + 3] = static_cast<uint8_t>(x * 19);
    Picture->XPelsPerMeter = Picture->YPelsPerMeter = 3780;
    if (C.Keyed) {
      Picture->Transparent = true;
      // The colour is taken from the picture itself, so at least the pixel at (2, 3) matches it.
      Picture->SetTransparentColor(gwtest::PixelAt(*Picture, 2, 3));
    }
    // What copying gives, the reference.
    TMyImageLayered Expected;
    Expected.AddBitmapAsBackground(Picture.get(), QStringLiteral("#0"));

    TMyImageLayered Read;
    Read.Bitmap()->Assign(Picture.get());
    Read.ResolutionX = 300;
    // Noted before TakeImage, since a move leaves the source bitmap empty. The address tells a
    // moved buffer from a copy with equal contents.
    const uint8_t* Pixels = Read.Bitmap()->ScanLine(0);
    TDocument D(10, TImageSourceType::srcFile);
    D.TakeImage(&Read, C.Copy);

    // Fatal, because layer 0 is read right below.
    ASSERT_EQ(D.Image()->Layers()->Count(), 1);
    const TLayerItem* Bkg = D.Image()->Layers()->GetItem(0);
    const TLayerItem* Want = Expected.Layers()->GetItem(0);
    EXPECT_TRUE(SameBitmap(*Bkg->Bitmap(), *Want->Bitmap()));
    EXPECT_TRUE(SameBitmap(*Bkg->Mask(), *Want->Mask()));
    EXPECT_EQ(Bkg->Caption, QStringLiteral("#0"));
    EXPECT_EQ(Bkg->Opacity, 100);
    EXPECT_EQ(D.Image()->ResolutionX, 300);
    // The composite follows the background's size.
    EXPECT_EQ(D.Image()->Bitmap()->Width(), 13);
    EXPECT_EQ(D.Image()->Bitmap()->Height(), 7);
    EXPECT_EQ(Bkg->Bitmap()->ScanLine(0) == Pixels, C.Moved);
    // The other half of the check: after a move the source holds no pixels, after a copy it still
    // has its own.
    EXPECT_EQ(Read.Bitmap()->Empty(), C.Moved);
  }
}

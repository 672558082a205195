// A document opened, edited and saved with no window (the document, the workspace and
// the document files alone) gives the very file the main window saves after the same
// edit; its saved state and announcements follow.
#include <QFile>
#include <QFileInfo>

#include "ShellFixture.h"
#include "document/Document.h"
#include "document/Workspace.h"
#include "files/DocumentFiles.h"
#include "support/BitmapTest.h"

namespace {

// Gives a file's bytes, or an empty array when it cannot be opened. Both roads of the comparison
// end here: Windowless edits through the workspace and the document, ThroughMainWindow through the
// window's own calls, and each returns the bytes of the file it saved. The test checks for
// emptiness before comparing, since two files that could not be read would otherwise count as
// equal.
QByteArray FileBytes(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The edit both roads make: a filter pass that writes the negative of the layer as it
// was (read from the undo snapshot) inside the selection's rectangle, then, optionally,
// a new half-transparent layer recorded as a created layer.
void NegativeFromSnapshot(TBitmap* Live, const TBitmap* Before, const TRect& R) {
  // A failed ASSERT only leaves this helper, not the test that called it; it keeps the loops from
  // reading a missing snapshot or one of another size.
  ASSERT_TRUE(Before && Before->Width() == Live->Width() && Before->Height() == Live->Height());
  for (int y = R.Top; y < R.Bottom; ++y) {
    const uint8_t* Src = static_cast<const uint8_t*>(Before->ScanLine(y));
    uint8_t* Dst = static_cast<uint8_t*>(Live->ScanLine(y));
    // Pixels are three bytes wide, so x counts bytes. With Left 3 and Right 15 it runs from 9 to
    // 44, and a byte of 200 becomes 55. Right and Bottom themselves are left out.
    for (int x = 3 * R.Left; x < 3 * R.Right; ++x) Dst[x] = static_cast<uint8_t>(255 - Src[x]);
  }
}

// The mask has the bitmap's size and alternates two values like a chessboard. The new layer is
// made the active one, and its index is returned.
int AddHalfLayer(TMyImageLayered* Img) {
  auto B = gwtest::TestPicture(9, 7, 5);
  auto M = gwtest::MakeBitmap(9, 7, [](int X, int Y) { return TColor(((X + Y) % 2) ? 0x808080 : 0); });
  const int At = Img->AddLayer(B.get(), M.get(), TPoint(4, 3), 70, QStringLiteral("#1"));
  Img->SetLayerIndex(At);
  return At;
}

// 12 wide and 9 high, which lies inside the 20 x 14 pictures used as sources, so the filter leaves
// a border of unchanged pixels.
const TRect SelRect(3, 2, 15, 11);

// One list takes the announcements of both the document and the workspace, so their order relative
// to each other can be checked. An entry holds the source and the number of the change; "-" marks
// a workspace change that came without a document, as in "ws1-".
struct TRecorder : IDocumentStateListener, IWorkspaceListener {
  QStringList Seen;
  void DocumentStateChanged(TDocument*, TDocumentStateChange C) override {
    Seen << QStringLiteral("doc%1").arg(static_cast<int>(C));
  }
  void WorkspaceChanged(TWorkspaceChange C, TDocument* D) override {
    Seen << QStringLiteral("ws%1%2").arg(static_cast<int>(C)).arg(D ? "" : "-");
  }
};

class WindowlessDocumentTest : public ShellTest {
 protected:
  // The edit and save with no window; the saved file's bytes.
  QByteArray Windowless(const QString& Source, const QString& Target, bool NewLayer) {
    TWorkspace W;
    TRecorder R;
    W.AddListener(&R);
    TDocument* D = OpenDocument(W, Source, 20);
    EXPECT_TRUE(D);
    if (!D) return {};
    D->AddStateListener(&R);
    EXPECT_EQ(W.Active(), D);
    EXPECT_FALSE(D->Modified()) << "a file just opened counts as saved";
    EXPECT_EQ(D->FileName(), Source);

    D->Selection.Visible = true;
    D->Selection.Rect = SelRect;
    // This comes before any pixel is changed, because it takes the snapshot that BmpUndo returns
    // and the filter reads.
    D->PrepareUndo(TModifInfo::miFiltre, QStringLiteral("Négatif"), TUndoContext{});
    EXPECT_EQ(D->UndoList().Count(), 1);
    NegativeFromSnapshot(D->Bitmap(), D->BmpUndo(), D->WorkRect());
    // The filter wrote straight into the bitmap, so the image has to be told that its layer
    // changed. The snapshots are dropped only afterwards, when nothing reads them any more.
    D->Image()->NotifyLayerChanged(D->Image()->LayerIndex());
    D->ClearSnapshots();
    if (NewLayer) {
      const int Before = D->Image()->Layers()->Count();
      AddHalfLayer(D->Image());
      // Unlike the filter, a created layer is recorded after it was added, so that Undo has a
      // layer to remove and Redo one to bring back.
      D->PrepareUndo(TModifInfo::miCreateLayer, QStringLiteral("Nouveau calque"), TUndoContext{});
      // Undone and redone by the document alone.
      D->UndoList().Undo();
      EXPECT_EQ(D->Image()->Layers()->Count(), Before);
      D->UndoList().Redo();
      EXPECT_EQ(D->Image()->Layers()->Count(), Before + 1);
    }
    EXPECT_TRUE(D->Modified());
    // The edit's own announcements are dropped, so that the list below holds only those of the
    // save.
    R.Seen.clear();
    EXPECT_TRUE(SaveDocument(*D, Target));
    EXPECT_FALSE(D->Modified());
    EXPECT_EQ(D->FileName(), Target);
    EXPECT_EQ(R.Seen, (QStringList{QStringLiteral("doc1"), QStringLiteral("doc0")})) << "renamed, then saved";
    R.Seen.clear();
    W.Close(D);
    // The workspace first announces a change without a document, then the document announces its
    // own, and last the workspace names the document being closed.
    EXPECT_EQ(R.Seen, (QStringList{QStringLiteral("ws1-"), QStringLiteral("doc2"), QStringLiteral("ws2")}));
    EXPECT_EQ(W.Count(), 0);
    // R is declared after W and so destroyed before it; it has to leave the workspace's list while
    // both still exist.
    W.RemoveListener(&R);
    return FileBytes(Target);
  }

  // The same edit through the real main window's Open, services and Save.
  QByteArray ThroughMainWindow(const QString& Source, const QString& Target, bool NewLayer) {
    // The first case makes the main window, the later ones use it again.
    TMainForm* F = Form ? Form.get() : MakeForm();
    CatchMessageBoxes();
    F->Ouvrir(Source, true, false);
    TNewImgForm* D = F->EnfantActif();
    EXPECT_TRUE(D);
    if (!D) return {};
    // Here the selection is set on the window's frame, and the checks that follow make sure it
    // reached the document, so that both roads filter the same rectangle.
    D->Sel->SetBmpSelRect(SelRect);
    D->Sel->setVisible(true);
    EXPECT_EQ(D->Document()->Selection.Rect, SelRect) << "the frame keeps the document's selection";
    EXPECT_TRUE(D->Document()->Selection.Visible);
    F->PreparerUndo(TModifInfo::miFiltre, QStringLiteral("Négatif"));
    NegativeFromSnapshot(F->LeBitmap(), F->BmpUndo(), F->LaSelection());
    F->LayerChanged();
    if (NewLayer) {
      AddHalfLayer(F->Image());
      F->PreparerUndo(TModifInfo::miCreateLayer, QStringLiteral("Nouveau calque"));
      F->Undo();
      F->Redo();
    }
    EXPECT_TRUE(F->Enregistrer(Target, QString(), true, false)) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
    F->FermerImage(D, true);
    return FileBytes(Target);
  }
};

TEST_F(WindowlessDocumentTest, SavesTheFileTheMainWindowSaves) {
  // A layered file of two layers, one with a mask, and a plain PNG.
  const QString Gwi = Dir.filePath(QStringLiteral("source.gwi"));
  {
    TMyImageLayered Img;
    auto Bkg = gwtest::TestPicture(20, 14, 3);
    Img.AddBackground(Bkg.get(), nullptr, QStringLiteral("#0"));
    auto Top = gwtest::TestPicture(6, 5, 9);
    auto Mask = gwtest::MakeBitmap(6, 5, [](int X, int) { return TColor(X < 3 ? 0 : 0xFFFFFF); });
    Img.AddLayer(Top.get(), Mask.get(), TPoint(2, 2), 100, QStringLiteral("#1"));
    Img.SetColorCount(16777216);
    Img.SaveToFile(Gwi);
  }
  const QString Png = Dir.filePath(QStringLiteral("source.png"));
  ASSERT_TRUE(SaveBitmapFile(Png, gwtest::TestPicture(20, 14, 4).get()));

  struct TCase {
    const char* Name;
    QString Source;
    const char* Target;
    bool NewLayer;
  };
  const TCase Cases[] = {
      {"layered file, filter and new layer", Gwi, "out.gwi", true},
      {"png, filter, saved as png", Png, "out.png", false},
      {"png, filter and new layer, saved layered", Png, "out2.gwi", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The prefixes keep the two results apart and leave the source untouched, which the two PNG
    // cases share.
    const QString Alone = Dir.filePath(QStringLiteral("alone-") + QLatin1String(C.Target));
    const QString Main = Dir.filePath(QStringLiteral("main-") + QLatin1String(C.Target));
    const QByteArray A = Windowless(C.Source, Alone, C.NewLayer);
    ASSERT_FALSE(A.isEmpty());
    const QByteArray B = ThroughMainWindow(C.Source, Main, C.NewLayer);
    ASSERT_FALSE(B.isEmpty());
    // Compared with == inside EXPECT_TRUE so that a failure prints the two sizes instead of the
    // bytes.
    EXPECT_TRUE(A == B) << "sizes " << A.size() << " and " << B.size();
    // If neither road applied its edit, the two files could still be equal, so the result must
    // also differ from the source.
    EXPECT_NE(A, FileBytes(C.Source)) << "the edit is in the file";
  }
}

TEST_F(WindowlessDocumentTest, MissingFileOpensNothing) {
  TWorkspace W;
  EXPECT_EQ(OpenDocument(W, Dir.filePath(QStringLiteral("absent.png")), 10), nullptr);
  EXPECT_EQ(W.Count(), 0);
  EXPECT_EQ(W.Active(), nullptr);
}

}  // namespace

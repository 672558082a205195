// A command dialog keeps the document and host it was handed when it opened, goes on with
// another document when told, and forgets a document that closes.
#include <gtest/gtest.h>

#include <memory>

#include "controls/DlgEx.h"
#include "document/Document.h"

namespace {

TEST(DialogContext, ADialogKeepsItsDocumentUntilThatDocumentCloses) {
  auto First = std::make_unique<TDocument>(4);
  auto Second = std::make_unique<TDocument>(4);
  TDialogFormEx Kept;
  Kept.SetContext(TDialogContext{QStringLiteral("Flou"), First.get(), nullptr});
  EXPECT_EQ(Kept.Doc(), First.get());
  EXPECT_EQ(Kept.Context().Title, QStringLiteral("Flou"));
  {
    // A dialog gone before its document is not told of the close.
    TDialogFormEx Gone;
    Gone.SetContext(TDialogContext{QString(), First.get(), nullptr});
  }
  TDialogFormEx Moved;
  Moved.SetContext(TDialogContext{QString(), First.get(), nullptr});
  Moved.SetDocument(Second.get());
  First.reset();
  EXPECT_EQ(Kept.Doc(), nullptr) << "its document closed";
  EXPECT_EQ(Kept.Context().Title, QStringLiteral("Flou"));
  EXPECT_EQ(Moved.Doc(), Second.get()) << "the document it went on with is still open";
  Second->Close();
  EXPECT_EQ(Moved.Doc(), nullptr);
}

}  // namespace

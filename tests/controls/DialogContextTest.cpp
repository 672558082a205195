// A command dialog keeps the document, host and roles it was handed when it opened, goes
// on with another document when told, and forgets a document that closes. What the
// window's services hand a dialog: its document and itself in every role, or the roles
// alone.
#include <gtest/gtest.h>

#include <memory>

#include "controls/DlgEx.h"
#include "document/Document.h"
#include "document/MyGraphic.h"
#include "support/BitmapTest.h"
#include "support/FakeMainServices.h"
#include "support/FakeSelectionCommands.h"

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

TEST(DialogContext, TheServicesHandTheirDocumentAndEveryRoleOrTheRolesAlone) {
  TMyImageLayered Image;
  auto Picture = gwtest::TestPicture(6, 4);
  Image.AddBackground(Picture.get(), nullptr, QStringLiteral("#0"));
  // Not installed: what is handed comes from the services given, not the program's.
  TFakeMainServices Services(&Image, false);
  TFakeSelectionCommands Commands(Services);
  struct TCase {
    const char* Name;
    TDialogContext Context;
    TDocument* Document;
    TMainServices* Roles;
    TSelectionCommands* Selection;
  } Cases[] = {
      {"with the document", ServicesContext(&Services, QStringLiteral("Flou")), Services.Document(), &Services,
       &Commands},
      {"the roles alone", ServicesRoles(&Services), nullptr, &Services, &Commands},
      {"no services", ServicesContext(nullptr, QStringLiteral("Flou")), nullptr, nullptr, nullptr},
  };
  ASSERT_NE(Services.Document(), nullptr);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Context.Document, C.Document);
    EXPECT_EQ(C.Context.Host, static_cast<ICommandHost*>(C.Roles));
    EXPECT_EQ(C.Context.Active, static_cast<IActiveDocument*>(C.Roles));
    EXPECT_EQ(C.Context.Chrome, static_cast<IChrome*>(C.Roles));
    EXPECT_EQ(C.Context.Folders, static_cast<IFolders*>(C.Roles));
    EXPECT_EQ(C.Context.Selection, C.Selection);
    // A dialog keeps all of it, and forgets the roles when handed none.
    TDialogFormEx Form;
    Form.SetContext(ServicesContext(&Services));
    Form.SetContext(C.Context);
    EXPECT_EQ(Form.Doc(), C.Document);
    EXPECT_EQ(Form.Host(), static_cast<ICommandHost*>(C.Roles));
    EXPECT_EQ(Form.Context().Active, static_cast<IActiveDocument*>(C.Roles));
    EXPECT_EQ(Form.Context().Chrome, static_cast<IChrome*>(C.Roles));
    EXPECT_EQ(Form.Context().Folders, static_cast<IFolders*>(C.Roles));
    EXPECT_EQ(Form.Context().Selection, C.Selection);
  }
  EXPECT_EQ(ServicesContext(&Services, QStringLiteral("Flou")).Title, QStringLiteral("Flou"));
}

}  // namespace

/*
 * Runs the modal folder chooser twice, first accepting a subfolder from within the dialog and then
 * rejecting it, which must give an empty string.
 */
#include "controls/SelDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include "ModalTest.h"

namespace {

TEST(SelDir, ChosenFolderOrEmptyOnCancel) {
  QTemporaryDir Dir;
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Images")));
  const QString Chosen = RunModal<QString>([&] { return BrowseForFolder(QStringLiteral("Dossier"), Dir.path()); },
                                           [&](QWidget* Box) {
                                             auto* Dialog = qobject_cast<QFileDialog*>(Box);
                                             ASSERT_NE(Dialog, nullptr);
                                             EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Dossier"));
                                             EXPECT_EQ(Dialog->directory().absolutePath(), QDir(Dir.path()).absolutePath());
                                             Dialog->selectFile(Dir.filePath(QStringLiteral("Images")));
                                             // accept() is protected in QFileDialog, so it is
                                             // invoked by name through the meta-object.
                                             QMetaObject::invokeMethod(Dialog, "accept");
                                           });
  // Both sides go through QDir, so that differences in separators or a trailing slash do not
  // matter.
  EXPECT_EQ(QDir(Chosen).absolutePath(), QDir(Dir.filePath(QStringLiteral("Images"))).absolutePath());
  const QString Cancelled = RunModal<QString>([&] { return BrowseForFolder(QStringLiteral("Dossier"), Dir.path()); },
                                              [](QWidget* Box) { qobject_cast<QDialog*>(Box)->reject(); });
  EXPECT_TRUE(Cancelled.isEmpty());
}

}  // namespace

// A test of the built-in readers and writers with FreeImage unbound, the shape file's
// message boxes off and the file messages collected in Messages; everything it changes
// comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include "document/ShapeManager.h"
#include "files/BmpOE2.h"
#include "files/FreeImageLib.h"

class FileMessagesTest : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  QStringList Messages;
  bool ShapeMessages = ShapeSettings.ShowShapeErrors;
  void SetUp() override {
    ShapeSettings.ShowShapeErrors = false;
    UnloadFreeImageLibrary();
    ResetOptionsOE();
    FileErrorMessage = [this](const QString& M) { Messages << M; };
  }
  void TearDown() override {
    ShapeSettings.ShowShapeErrors = ShapeMessages;
    ResetFileErrorMessage();
    ResetOptionsOE();
  }
};

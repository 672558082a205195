#include "shell/HelperWaitBox.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "controls/LibLang.h"
#include "texts/TextStore.h"

IHelperWaitBox::TEnd THelperWaitBox::Wait(QProcess& Process, int WallMilliseconds, const QString& What) {
  QEventLoop Loop;
  bool TimedOut = false, Cancelled = false;
  QObject::connect(&Process, &QProcess::finished, &Loop, &QEventLoop::quit);
  QObject::connect(&Process, &QProcess::errorOccurred, &Loop, &QEventLoop::quit);
  QTimer Limit;
  Limit.setSingleShot(true);
  QObject::connect(&Limit, &QTimer::timeout, &Loop, [&] {
    TimedOut = true;
    Loop.quit();
  });
  if (WallMilliseconds >= 0) Limit.start(WallMilliseconds);

  // The box: a window of its own (no window's child, which could go meanwhile), modal to
  // the whole program while it shows.
  auto Box = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
  Box->setObjectName(QStringLiteral("HelperWaitBox"));
  Box->setWindowModality(Qt::ApplicationModal);
  const QString Text =
      What.isEmpty() ? GetTrMsgReadingTags : FormatStoreText(GetTrMsgReadingFile, {What});
  Box->setWindowTitle(Text);
  auto* Label = new QLabel(Text, Box.get());
  Label->setObjectName(QStringLiteral("LblHelperWait"));
  auto* Cancel = new QPushButton(LibDlgCancel, Box.get());
  Cancel->setObjectName(QStringLiteral("BtnCancel"));
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(Cancel);
  auto* Layout = new QVBoxLayout(Box.get());
  Layout->addWidget(Label);
  Layout->addLayout(Buttons);
  auto CancelNow = [&] {
    Cancelled = true;
    Loop.quit();
  };
  QObject::connect(Cancel, &QPushButton::clicked, &Loop, CancelNow);
  QObject::connect(Box.get(), &QDialog::rejected, &Loop, CancelNow);
  QTimer ShowLater;
  ShowLater.setSingleShot(true);
  QObject::connect(&ShowLater, &QTimer::timeout, &Loop, [&] {
    Box->show();
    // The turn ends so that the next one takes user input (the box's Cancel).
    Loop.quit();
  });
  ShowLater.start(HelperWaitBoxDelayMs);

  while (Process.state() != QProcess::NotRunning && !TimedOut && !Cancelled) {
    // Until the box shows, input waits (nothing else may start meanwhile); then the box,
    // modal, is the only window that takes it.
    Loop.exec(Box->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  Box->hide();
  if (Cancelled) return TEnd::Cancelled;
  if (TimedOut && Process.state() != QProcess::NotRunning) return TEnd::TimedOut;
  return TEnd::Finished;
}

THelperWaitBox& ShellHelperWaitBox() {
  static THelperWaitBox Box;
  return Box;
}

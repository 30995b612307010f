#pragma once
// Input as the user gives it: keys on whatever has the focus, and a choice
// from a pick list.

#include "framework/windows/BOWindow.h"
#include "framework/windows/DataControls.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Keys as the user presses them, on whatever has the focus.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QCoreApplication::processEvents(); // Enter in a cell commits a moment later
}
inline void type(const QString& text) {
    for (const QChar c : text) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QCoreApplication::processEvents();
    }
}
// Alt+O: a button's mnemonic clicks it after a short animation.
inline void pressOk(QPushButton* ok) {
    bool clicked = false;
    const auto c = QObject::connect(ok, &QPushButton::clicked, [&] { clicked = true; });
    press(Qt::Key_O, Qt::AltModifier);
    for (int i = 0; i < 200 && !clicked; ++i)
        QTest::qWait(10);
    QObject::disconnect(c);
    EXPECT_TRUE(clicked);
}
inline void pressOk(TfrmBO* w) {
    pressOk(w->bbSave);
}

// Presses the key until the condition holds (at most `limit` times).
template <class F> bool pressUntil(Qt::Key key, F&& done, int limit = 20) {
    for (int i = 0; i < limit && !done(); ++i)
        press(key);
    return done();
}

// Chooses the entry of a key in a pick list as the user does.
inline void chooseKey(TLookupComboBox* box, const QVariant& key) {
    box->ReloadRows();
    const int at = box->findData(key);
    ASSERT_GE(at, 0) << key.toString().toStdString();
    box->setCurrentIndex(at);
    emit box->activated(at);
}

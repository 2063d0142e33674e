/*
 * Checks that an exception thrown inside TApplication::dispatch is reported and does not stop
 * later work, that a form's position and size read back as set, and that ShowModal returns the
 * result that ended it.
 */
#include "EConvertError.h"
#include "ErrorCapture.h"
#include "TApplication.h"
#include "TForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void dispatchReportsAndGoesOn();
    void formBoundsAreOuterBounds();
    void modalEndsOnResult();
};

void TestApplication::dispatchReportsAndGoesOn()
{
    ErrorCapture errors;
    bool after = false;
    TApplication::dispatch([] { throw EConvertError(QStringLiteral("'' is not a valid integer value")); });
    TApplication::dispatch([&] { after = true; });
    QCOMPARE(errors.messages(), QStringList{QStringLiteral("'' is not a valid integer value")});
    QVERIFY(after);
}

void TestApplication::formBoundsAreOuterBounds()
{
    TForm form;
    // Without a frame the client area and the outer bounds are the same size, so 599 by 436 must
    // come back from Width and Height.
    form.setBorderStyle(bsNone);
    form.setLeft(112);
    form.setTop(108);
    form.setClientWidth(599);
    form.setClientHeight(436);
    QCOMPARE(form.Left(), 112);
    QCOMPARE(form.Top(), 108);
    QCOMPARE(form.Width(), 599);
    QCOMPARE(form.Height(), 436);
    form.show();
    int resized = 0;
    form.OnResize = [&](QObject *) { ++resized; };
    form.setHeight(52);
    QCOMPARE(form.ClientHeight(), 52);
    QVERIFY(resized > 0);
}

void TestApplication::modalEndsOnResult()
{
    TForm form;
    // Scheduled first because ShowModal returns only once the form ends.
    QTimer::singleShot(50, &form, [&] { form.setModalResult(mrOk); });
    QCOMPARE(form.ShowModal(), int(mrOk));
    QVERIFY(!form.isVisible());
    QTimer::singleShot(50, &form, [&] { form.Close(); });
    // Closing without a result gives mrCancel; the mrOk of the first run does not carry over.
    QCOMPARE(form.ShowModal(), int(mrCancel));
}

QTEST_MAIN(TestApplication)
#include "tst_application.moc"

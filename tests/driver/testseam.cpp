/*
 * Stands in front of the real questions and answers them from a script when one is set, otherwise
 * passing them on. Once the window is up, it types the given text into the first pane and then
 * writes the report. The texts gathered while answering go into that report, so questions passed
 * on to the real object do not appear there.
 */
#include "testseam.h"

#include "form1.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSaveFile>

namespace {

struct Named
{
    const char *name;
    Questions::Answer answer;
};

constexpr Named kAnswers[] = {
        {"Save", Questions::Save},           {"Discard", Questions::Discard},
        {"Overwrite", Questions::Overwrite}, {"Recover", Questions::Recover},
        {"Later", Questions::Later},         {"Cancel", Questions::Cancel},
};

} // namespace

TestSeam::TestSeam(Questions &real)
    : real(real),
      answers(qEnvironmentVariable("VELKOR_TEST_ANSWERS")
                      .split(QLatin1Char(','), Qt::SkipEmptyParts))
{ }

Questions::Answer TestSeam::ask(QWidget *parent, const QString &title, const QString &text,
                                const QList<Answer> &offered, Answer defaultAnswer)
{
    // Being set is what counts: a variable set to nothing still keeps questions from the user, and
    // each gets Cancel.
    if (!qEnvironmentVariableIsSet("VELKOR_TEST_ANSWERS"))
        return real.ask(parent, title, text, offered, defaultAnswer);
    asked.append(text);
    // An answer is used up even if its name is unknown or it was not offered; the question then
    // gets Cancel, and the next question takes the next answer.
    const QString next = answers.isEmpty() ? QString() : answers.takeFirst();
    for (const Named &named : kAnswers) {
        if (next == QLatin1String(named.name) && offered.contains(named.answer))
            return named.answer;
    }
    return Cancel;
}

void TestSeam::afterStart(Form1 &form)
{
    // With the form as context, the queued call is dropped if the form is destroyed first.
    QMetaObject::invokeMethod(
            &form,
            [this, &form] {
                const QString typed = qEnvironmentVariable("VELKOR_TEST_TYPE");
                form.f1->setFocus();
                for (const QChar ch : typed) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
                    // sendEvent returns only after the key is handled, so the report sees the
                    // typed text.
                    QCoreApplication::sendEvent(form.f1, &press);
                }
                if (qEnvironmentVariableIsSet("VELKOR_TEST_REPORT"))
                    writeReport(form);
            },
            Qt::QueuedConnection);
}

void TestSeam::writeReport(Form1 &form) const
{
    // The file appears under its name only at commit, so a waiting test cannot read half a report.
    QSaveFile file(qEnvironmentVariable("VELKOR_TEST_REPORT"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray report;
    // Base64 keeps a text with line breaks on one line of the report.
    for (const QString &text : asked)
        report += "asked: " + text.toUtf8().toBase64() + '\n';
    report += "file1: " + form.workspace().sFile1().toUtf8() + '\n';
    report += "modified1: " + QByteArray(form.f1->isModified() ? "yes" : "no") + '\n';
    report += "status: " + form.statusLine().message().toUtf8() + '\n';
    report += "text1: " + form.f1->utf8Text().toByteArray().toBase64() + '\n';
    file.write(report);
    file.commit();
}

#pragma once

#include "services.h"

#include <QStringList>

class Form1;

// Lets a test drive the window program from outside, as the kill test does, in the test driver
// (the shipped velkor has none of it); nothing here acts unless its environment variable is set.
//   VELKOR_TEST_ANSWERS  the answers to the program's questions, in order, comma-separated
//                        ("Recover,Save"); a question left without one gets Cancel
//   VELKOR_TEST_TYPE     text typed into file pane 1, key by key, once the named files are open
//   VELKOR_TEST_REPORT   a file that gets, once start-up is done, the questions asked and what
//                        file pane 1 holds
class TestSeam : public Questions
{
public:
    explicit TestSeam(Questions &real);

    Answer ask(QWidget *parent, const QString &title, const QString &text,
               const QList<Answer> &answers, Answer defaultAnswer) override;

    // Queued after start-up's own steps, so that it runs once they are done.
    void afterStart(Form1 &form);

private:
    void writeReport(Form1 &form) const;

    Questions &real;
    QStringList answers;
    QStringList asked;
};

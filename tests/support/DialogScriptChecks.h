#pragma once

#include "gui/StandardDialogsWidgets.h"

#include <QStringList>

#include <gtest/gtest.h>

// Every question a script was asked (confirmations, input boxes and file dialogs), in order, each as
// "caption|text|initial value".
inline QStringList AskedQuestions(const TStandardDialogsScript& aScript) {
    QStringList questions;
    for (const TStandardDialogRequest& request : aScript.Requests())
        if (request.Kind != sdMessage)
            questions << request.Caption + u'|' + request.Text + u'|' + request.Value;
    return questions;
}

// The messages shown are aExpected, in order; an expected text that ends in "*" stands for every
// message that starts with the rest (for system texts that name a temporary path).
inline void ExpectMessagesLike(const QStringList& aActual, const QStringList& aExpected) {
    ASSERT_EQ(aActual.size(), aExpected.size()) << aActual.join(QStringLiteral(" / ")).toStdString();
    for (qsizetype i = 0; i < aActual.size(); ++i) {
        if (aExpected.at(i).endsWith(u'*'))
            EXPECT_TRUE(aActual.at(i).startsWith(aExpected.at(i).chopped(1))) << aActual.at(i).toStdString();
        else
            EXPECT_EQ(aActual.at(i).toStdString(), aExpected.at(i).toStdString());
    }
}

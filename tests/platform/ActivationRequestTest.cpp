/*
 * Tests ParseActivationRequest, which accepts only "activate" followed by a line feed, optionally
 * with a single space and one token of at most MAX_ACTIVATION_TOKEN_LENGTH characters. It rejects
 * spaces inside the token, control characters, non-ASCII bytes, CR, a missing line feed and any
 * other word or letter case. It also tests ActivationRequest, whose output must round-trip through
 * the parser.
 */
#include "platform/InstanceChannelUnit.h"
#include "support/QtPrinters.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Exactly the length limit; one more 'k' makes the token_too_long case.
const std::string LONGEST_TOKEN(MAX_ACTIVATION_TOKEN_LENGTH, 'k');

struct RequestCase {
    const char* Name;
    std::string Line;
    bool IsRequest;
    std::string Token;
};

void PrintTo(const RequestCase& aCase, std::ostream* aStream) {
    *aStream << aCase.Name;
}

class ParseActivationRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ParseActivationRequestTest, TakesOnlyARequestLineAndItsToken) {
    const RequestCase& c = GetParam();
    // Starts non-empty to show that the parser always overwrites the token, leaving it empty
    // whenever it rejects the line.
    QString token = QStringLiteral("left over");
    EXPECT_EQ(ParseActivationRequest(QByteArray::fromStdString(c.Line), token), c.IsRequest);
    EXPECT_EQ(token, QString::fromStdString(c.Token));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ParseActivationRequestTest,
    ::testing::Values(RequestCase{"plain", "activate\n", true, ""},
                      // As compositors make them: letters, digits and punctuation.
                      RequestCase{"with_token", "activate sway/1234-ab_CD.ef:9\n", true,
                                  "sway/1234-ab_CD.ef:9"},
                      RequestCase{"longest_token", "activate " + LONGEST_TOKEN + "\n", true, LONGEST_TOKEN},
                      RequestCase{"token_too_long", "activate " + LONGEST_TOKEN + "k\n", false, ""},
                      RequestCase{"space_without_token", "activate \n", false, ""},
                      RequestCase{"two_words", "activate one two\n", false, ""},
                      RequestCase{"control_character", "activate one\ttwo\n", false, ""},
                      RequestCase{"non_ascii", "activate caf\xc3\xa9\n", false, ""},
                      RequestCase{"carriage_return", "activate\r\n", false, ""},
                      RequestCase{"no_line_feed", "activate", false, ""},
                      RequestCase{"other_word", "activated\n", false, ""},
                      RequestCase{"other_case", "Activate\n", false, ""},
                      RequestCase{"empty", "", false, ""}),
    [](const ::testing::TestParamInfo<RequestCase>& aInfo) { return std::string(aInfo.param.Name); });

// Even a token of the longest allowed length must keep the whole request within
// MAX_ACTIVATION_REQUEST_LENGTH. A token the parser would reject, such as an empty one, one with a
// space, a non-ASCII one or an overlong one, is dropped, and the plain request is sent instead.
TEST(ActivationRequest, CarriesAFittingTokenAndLeavesOutAnyOther) {
    QString token;
    const QByteArray withToken = ActivationRequest(QString::fromStdString(LONGEST_TOKEN));
    EXPECT_LE(withToken.size(), MAX_ACTIVATION_REQUEST_LENGTH);
    ASSERT_TRUE(ParseActivationRequest(withToken, token));
    EXPECT_EQ(token, QString::fromStdString(LONGEST_TOKEN));

    // A request is sent all the same: the running copy then comes forward as far as it can.
    for (const QString& unfit : {QString(), QStringLiteral("has space"), QStringLiteral("caf\u00e9"),
                                 QString::fromStdString(LONGEST_TOKEN + "k")})
        EXPECT_EQ(ActivationRequest(unfit), QByteArray("activate\n")) << unfit.toStdString();
}

} // namespace

#include "platform/cipher.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Cipher, RoundTripOnlyWithTheSamePassPhrase) {
    const QString stored = platform::encryptToHex(QString::fromUtf8("s3cr3t-pässword"), "W1AW");
    EXPECT_FALSE(stored.contains("s3cr3t"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(stored).hasMatch());
    EXPECT_EQ(platform::decryptFromHex(stored, "W1AW"), QString::fromUtf8("s3cr3t-pässword"));
    EXPECT_EQ(platform::decryptFromHex(stored, "w1aw"), std::nullopt);
    EXPECT_EQ(platform::decryptFromHex(stored, ""), std::nullopt);
    EXPECT_NE(platform::encryptToHex("x", "W1AW"), platform::encryptToHex("x", "W1AW")) << "fresh salt and nonce";

    QString tampered = stored;
    tampered[tampered.size() - 40] = tampered[tampered.size() - 40] == 'A' ? 'B' : 'A';
    EXPECT_EQ(platform::decryptFromHex(tampered, "W1AW"), std::nullopt);
    for (const char* junk : {"", "00", "not hex at all", "ABCDEF"})
        EXPECT_EQ(platform::decryptFromHex(junk, "W1AW"), std::nullopt) << junk;
}

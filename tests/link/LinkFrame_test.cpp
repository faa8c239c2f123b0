#include "link/LinkFrame.h"

#include <gtest/gtest.h>

namespace zeq {
namespace {

TEST(LinkFrame, ChecksumSumsBytesModulo256) {
    const struct {
        QByteArray text;
        QByteArray sum;
    } cases[] = {
        {"", "00"},           {"abc", "26"},  // 294 mod 256
        {"\x01", "01"},                       // padded to two digits
        {"\xff\x02", "01"},                   // bytes count unsigned
        {"0501P05=?}", "74"},
    };
    for (const auto& c : cases) EXPECT_EQ(LinkFrame::checksum(c.text), c.sum) << c.text.constData();
}

TEST(LinkFrame, HexPaddedHasAtLeastTwoUpperCaseDigits) {
    const std::pair<int32_t, QString> cases[] = {{0, "00"},   {10, "0A"},  {47, "2F"},
                                                 {229, "E5"}, {255, "FF"}, {316, "13C"}};
    for (const auto& [value, hex] : cases) EXPECT_EQ(LinkFrame::HexPadded(value), hex);
}

TEST(LinkFrame, RequestFramesBusMeterItemsChecksumAndCr) {
    const QByteArray expected = "{0501P05=?}" + LinkFrame::checksum("0501P05=?}") + "\r";
    EXPECT_EQ(LinkFrame::request("5", "01", "P05=?}"), expected);
    EXPECT_EQ(LinkFrame::request("5", "01", "P05=?"), expected);  // "}" added
    EXPECT_EQ(LinkFrame::request("05", "", "R00=?"),
              "{05R00=?}" + LinkFrame::checksum("05R00=?}") + "\r");
    // Code page 1252: the euro sign is the single byte 0x80.
    EXPECT_EQ(LinkFrame::request("01", "00", QStringLiteral("P05=\u20AC")).mid(8, 2), "=\x80");
    // Sent to another bus id, it is framed as if built for it.
    EXPECT_EQ(LinkFrame::readdressed(LinkFrame::request("17", "00", "P00=?:ABCD"), "18"),
              LinkFrame::request("18", "00", "P00=?:ABCD"));
    EXPECT_EQ(LinkFrame::readdressed(expected, "A"), LinkFrame::request("0A", "01", "P05=?"));
}

TEST(LinkFrame, HexReading) {
    EXPECT_EQ(LinkFrame::leadingHex("2F"), 47);
    EXPECT_EQ(LinkFrame::leadingHex("0="), 0);
    EXPECT_EQ(LinkFrame::leadingHex("A="), 10);
    EXPECT_EQ(LinkFrame::leadingHex("xy"), 0);
    EXPECT_EQ(LinkFrame::hexValue("ff"), 255);
    EXPECT_EQ(LinkFrame::hexValue("0a"), 10);
    EXPECT_FALSE(LinkFrame::hexValue("0g"));
    EXPECT_FALSE(LinkFrame::hexValue(""));
}

TEST(LinkFrame, BusIdsAndSafeValues) {
    for (const char* id : {"1", "05", "fF", "A"}) EXPECT_TRUE(LinkFrame::isBusId(id)) << id;
    for (const char* id : {"", "123", "0G", " 1", "+1", "0}"})
        EXPECT_FALSE(LinkFrame::isBusId(id)) << id;

    EXPECT_TRUE(LinkFrame::isSafeValue("12.5 kg/s: ok"));
    for (const char* v : {"a}b", "{", "$01", "a\rb", "a\nb", "\x17", "\x7f"}) {
        EXPECT_FALSE(LinkFrame::isSafeValue(v)) << v;
    }
    EXPECT_TRUE(LinkFrame::isSafeItems("P05=?}P09=?}"));
    EXPECT_FALSE(LinkFrame::isSafeItems("P05=?}\r{01"));
}

TEST(LinkFrame, RequestCheckNamesTheFirstFault) {
    const struct {
        QString bus;
        QString meter;
        QString items;
        QString value;
        QString fault;
    } cases[] = {
        {"1", "0A", "P05=?}P09=?}", "", ""},
        {"Z}", "00", "P00=?:", "ABCD", "Bus id must be one or two hexadecimal digits"},
        {"", "00", "P05=", "1", "Bus id must be one or two hexadecimal digits"},
        {"01", "0}", "P05=", "1", "Meter id must be two hexadecimal digits"},
        {"01", "1", "P05=", "1", "Meter id must be two hexadecimal digits"},
        {"01", "", "P05=", "1", "Meter id must be two hexadecimal digits"},
        {"01", "01", "P05=\r", "", "Request holds characters that cannot be sent"},
        {"01", "01", "P05=", "AB}C", "Value holds characters that cannot be sent"},
        // A frame is at most 4096 bytes: "{", bus, meter, the items, "}", checksum and CR.
        {"01", "01", "P05=", QString(4083, u'7'), ""},
        {"01", "01", "P05=", QString(4084, u'7'),
         "Value is 4084 characters long; at most 4083 fit in one frame"},
        {"01", "01", "P1" + QString(4085, u'0'), "", ""},
        {"01", "01", "P1" + QString(4086, u'0'), "",
         "Request is 4088 characters long; at most 4087 fit in one frame"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkFrame::requestFault(c.bus, c.meter, c.items, c.value), c.fault)
            << (c.bus + "|" + c.meter + "|" + c.value.left(20)).toStdString();
    }
}

TEST(LinkFrame, TokenIsMaskedWhereItIsSent) {
    EXPECT_EQ(LinkFrame::masked("{0100P00=?:AB12}3C\r", "AB12"), "{0100P00=?:****}3C\r");
    EXPECT_EQ(LinkFrame::masked("{0100P00=Erase All:AB12}", "AB12"), "{0100P00=Erase All:****}");
    EXPECT_EQ(LinkFrame::masked("{0100P05=AB12}", "AB12"),
              "{0100P05=AB12}");  // a value, not a token
}

}  // namespace
}  // namespace zeq

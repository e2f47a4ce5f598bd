/*
 * Checks how SenderModel::fromJson turns a sender's JSON description into a Result holding either
 * the model or an error text. The rows cover a full object, null keys, loosely typed text fields,
 * avatar byte conversion and strictly typed fields whose wrong type makes the whole parse fail.
 */
#include "models/sender_model.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace dravnel;
using json = nlohmann::ordered_json;

class TestSenderModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullInformation() {
        const auto model = SenderModel::fromJson(json::parse(
            R"({"ip":"192.168.1.5","port":4040,"host":"alice","os":"windows","version":"10",
                "files-count":3,"avatar":[137,80,78],"type":"file"})"));
        QVERIFY(model);
        QCOMPARE(model->ip, QStringLiteral("192.168.1.5"));
        QCOMPARE(model->port, 4040);
        QCOMPARE(model->filesCount, 3);
        QCOMPARE(model->host, QStringLiteral("alice"));
        QCOMPARE(model->os, QStringLiteral("windows"));
        QCOMPARE(model->version, QStringLiteral("10"));
        QCOMPARE(model->avatar, QByteArray("\x89PN"));
        QCOMPARE(model->type, ShareType::File);
        QVERIFY(!model->isRawText());
    }

    // A null key is treated like a missing one: the optional fields stay empty, host becomes an
    // empty string and type falls back to File.
    void missingAndNullKeys() {
        const auto model = SenderModel::fromJson(
            json::parse(R"({"ip":null,"port":null,"files-count":null,"type":null})"));
        QVERIFY(model);
        QVERIFY(!model->ip && !model->port && !model->filesCount && !model->avatar);
        QCOMPARE(model->host, QString());
        QCOMPARE(model->type, ShareType::File);
    }

    void textSender() {
        const auto model = SenderModel::fromJson(json::parse(R"({"type":"raw_text"})"));
        QVERIFY(model && model->isRawText());
    }

    // host, os and version accept any JSON value and keep its compact serialised text, so a
    // number, list or object still parses.
    void untypedFieldsTakeAnyValue() {
        const auto model =
            SenderModel::fromJson(json::parse(R"({"host":42,"os":["linux"],"version":{"a":1}})"));
        QVERIFY(model);
        QCOMPARE(model->host, QStringLiteral("42"));
        QCOMPARE(model->os, QStringLiteral("[\"linux\"]"));
        QCOMPARE(model->version, QStringLiteral("{\"a\":1}"));
    }

    // Each number is reduced modulo 256: 393 − 256 = 137 = 0x89, −1 wraps to 0xff, and 255 stays
    // 0xff.
    void avatarBytesAreTakenModulo256() {
        const auto model = SenderModel::fromJson(json::parse(R"({"avatar":[393,-1,0,255]})"));
        QVERIFY(model);
        QCOMPARE(model->avatar, QByteArray("\x89\xff\x00\xff", 4));
    }

    // Numeric keys must be JSON integers that fit: 4040.0 is refused even though whole, and 2^64 −
    // 1 is out of range. avatar is the one key here where null fails instead of counting as
    // absent.
    void wronglyTypedFieldsFail_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("port as text") << QByteArray(R"({"port":"4040"})");
        QTest::newRow("port as real") << QByteArray(R"({"port":4040.0})");
        QTest::newRow("port beyond range") << QByteArray(R"({"port":18446744073709551615})");
        QTest::newRow("ip as number") << QByteArray(R"({"ip":19216815})");
        QTest::newRow("files-count as text") << QByteArray(R"({"files-count":"3"})");
        QTest::newRow("files-count beyond range")
            << QByteArray(R"({"files-count":18446744073709551615})");
        QTest::newRow("type as boolean") << QByteArray(R"({"type":true})");
        QTest::newRow("avatar as text") << QByteArray(R"({"avatar":"iVBOR"})");
        QTest::newRow("avatar null") << QByteArray(R"({"avatar":null})");
        QTest::newRow("avatar with reals") << QByteArray(R"({"avatar":[1.5]})");
        QTest::newRow("not an object") << QByteArray(R"([1,2])");
    }
    void wronglyTypedFieldsFail() {
        QFETCH(QByteArray, text);
        const Result<SenderModel> model = SenderModel::fromJson(json::parse(text.toStdString()));
        QVERIFY(!model);
        // A failed parse carries a non-empty error text.
        QVERIFY(!model.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSenderModel)
#include "test_sender_model.moc"

#include "ModuleContract.h"

#include <gtest/gtest.h>

using namespace xp;

namespace {

TEST(FormRequest, ValuesByNameLandInTheirTypedFields)
{
    TFormRequest r;
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("TableName"), QStringLiteral("orders")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("DocType"), QStringLiteral("S")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("Mode"), 3));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("EduLevel"), QStringLiteral("2")));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("ManagementMode"), true));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("MinDate"), 46000.5));
    EXPECT_TRUE(SetFormRequestValue(r, QStringLiteral("KeyValue"), QStringLiteral("17")));
    EXPECT_EQ(r.TableName, QStringLiteral("orders"));
    EXPECT_EQ(r.DocType, QStringLiteral("S"));
    EXPECT_EQ(r.Mode, 3);
    EXPECT_EQ(r.EduLevel, 2);
    EXPECT_TRUE(r.ManagementMode);
    EXPECT_DOUBLE_EQ(r.MinDate, 46000.5);
    // The key keeps the type it came with.
    EXPECT_EQ(r.KeyValue.typeId(), QMetaType::QString);
}

TEST(FormRequest, AnUnknownNameIsRefusedAndChangesNothing)
{
    TFormRequest r;
    r.Caption = QStringLiteral("Приказы");
    EXPECT_FALSE(SetFormRequestValue(r, QStringLiteral("caption"), QStringLiteral("x")));
    EXPECT_FALSE(SetFormRequestValue(r, QStringLiteral("NoSuchValue"), 1));
    EXPECT_EQ(FormRequestValues(r), (QVariantMap{{QStringLiteral("Caption"), QStringLiteral("Приказы")}}));
}

TEST(FormRequest, ValuesReadBackAreThoseSetIncludingAnEmptyText)
{
    const QVariantMap in{{QStringLiteral("TitleField"), QString(QLatin1String(""))},
                         {QStringLiteral("HideCopy"), true},
                         {QStringLiteral("Scope"), 2},
                         {QStringLiteral("Ids"), QStringLiteral("4,9")},
                         {QStringLiteral("Tag"), 5}};
    TFormRequest r;
    for (auto i = in.begin(); i != in.end(); ++i)
        ASSERT_TRUE(SetFormRequestValue(r, i.key(), i.value())) << i.key().toStdString();
    const QVariantMap out = FormRequestValues(r);
    EXPECT_EQ(out.keys(), in.keys());
    for (auto i = in.begin(); i != in.end(); ++i)
        EXPECT_EQ(out.value(i.key()).toString(), i.value().toString()) << i.key().toStdString();
    EXPECT_TRUE(FormRequestValues(TFormRequest{}).isEmpty());
}

} // namespace

// A personal file completed from an older one: only its empty columns.

#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "persons/PersonalDocumentsSync.h"

namespace {

// Each test gives two people personal files, merges one into the other and compares the result as
// one line of five columns. A target column takes the source value when it is null or zero; an
// empty text counts as filled.
class PersonalFileMerge : public xp::testing::ModuleTest
{
protected:
    // Adds a person and a personal file with the given columns. Columns and Values are SQL lists
    // in the same order, and text values bring their own quotes; both may be empty, which leaves a
    // file with the mid alone.
    int person(const QString &Columns, const QString &Values)
    {
        const int mid = scalar(QStringLiteral("insert into people(lastname, firstname) values ('Ершов', 'Кирилл') "
                                              "returning mid"))
                            .toInt();
        scalar(QStringLiteral("insert into xp_personal_file(mid%1) values (%2%3) returning xp_pf_id")
                   .arg(Columns.isEmpty() ? QString() : QStringLiteral(", ") + Columns)
                   .arg(mid)
                   .arg(Values.isEmpty() ? QString() : QStringLiteral(", ") + Values));
        return mid;
    }
    QString file(int Mid)
    {
        // Without coalesce, concat_ws would drop a null and shift the later columns. The word NULL
        // keeps the five positions fixed and tells a null from an empty text.
        return scalar(QStringLiteral("select concat_ws('|', coalesce(birthplace, 'NULL'), coalesce(inn, 'NULL'), "
                                     "coalesce(nationality::text, 'NULL'), coalesce(\"Phone cell\", 'NULL'), "
                                     "coalesce(sex, 'NULL')) from xp_personal_file where mid = %1")
                          .arg(Mid));
    }
};

TEST_F(PersonalFileMerge, FillsNullAndZeroColumnsOnlyAndLeavesAnEmptyText)
{
    const int source = person(QStringLiteral("birthplace, inn, nationality, \"Phone cell\", sex"),
                              QStringLiteral("'г. Тверь', '690101234567', 8, '+7 910 000-00-00', 'мужской'"));
    // One column per rule: birthplace is an empty text, inn is null, nationality is zero, sex is
    // already filled, and the phone is not given at all.
    const int target = person(QStringLiteral("birthplace, inn, nationality, sex"), QStringLiteral("'', NULL, 0, 'мужской'"));
    MergePersonalFile(target, source);
    // The leading '|' is the empty birthplace that was kept although the source has "г. Тверь";
    // inn, nationality 8 and the phone came from the source.
    EXPECT_EQ(file(target), QStringLiteral("|690101234567|8|+7 910 000-00-00|мужской"));
    EXPECT_EQ(file(source), QStringLiteral("г. Тверь|690101234567|8|+7 910 000-00-00|мужской"));
}

TEST_F(PersonalFileMerge, DoesNothingWithoutBothFilesOrIds)
{
    const int target = person(QStringLiteral("inn"), QStringLiteral("NULL"));
    const int lone = scalar(QStringLiteral("insert into people(lastname) values ('Одинцов') returning mid")).toInt();
    const int source = person(QStringLiteral("inn"), QStringLiteral("'690101234567'"));
    // Three calls that lack something: a source person with no file, a target of 0 and a source of
    // 0. The valid pair of target and source is left out, since it would fill inn.
    for (const auto &[t, s] : {std::pair{target, lone}, std::pair{0, source}, std::pair{target, 0}})
        MergePersonalFile(t, s);
    EXPECT_EQ(file(target), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
}

} // namespace

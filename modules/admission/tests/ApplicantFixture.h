#pragma once

// The applicant record's tests: reference rows with three plans of the 2025
// intake, a fixed clock, and helpers to open, fill and save records.
#include "AdmissionFixture.h"

#include "Clock.h"
#include "qdm_data_components.h"
#include "xpApplicantEditFormUnit.h"
#include "xpEditFormUnit.h"

#include <QComboBox>


inline QDateTime applicantTestNow = QDateTime(QDate(2025, 7, 10), QTime(12, 0), Qt::UTC);
inline QDateTime applicantTestClock()
{
    return applicantTestNow;
}

// A list of applicants as the record sees it: its four filters.
class ListOwner : public QObject, public IxpApplicantListFilters
{
public:
    int Year = 0, Programme = 0, Faculty = 0;
    QString Category = QStringLiteral("Все");
    int ApplicantFilterYear() const override { return Year; }
    int ApplicantFilterProgramme() const override { return Programme; }
    int ApplicantFilterFaculty() const override { return Faculty; }
    QString ApplicantFilterCategory() const override { return Category; }
};

inline QStringList itemsOf(const QComboBox *Box)
{
    QStringList r;
    for (int i = 0; i < Box->count(); ++i)
        r << Box->itemText(i);
    return r;
}

class ApplicantEdit : public AdmissionTest
{
protected:
    void SetUp() override
    {
        AdmissionTest::SetUp();
        applicantTestNow = QDateTime(QDate(2025, 7, 10), QTime(12, 0), Qt::UTC);
        xp::setClock(&applicantTestClock);
        run(QStringLiteral(
            "DELETE FROM xp_applicant; DELETE FROM xp_personal_file WHERE applicantid IS NOT NULL; "
            "DELETE FROM faculty WHERE idfaculty >= 900; "
            "INSERT INTO faculty (idfaculty, faculty, state) VALUES (901, 'Факультет управления', 'Действующий'), "
            "(902, 'Радиотехнический факультет', 'Действующий'), (903, 'Факультет заочного обучения', 'Закрыт'), "
            "(904, 'Факультет подготовки офицеров запаса', 'Действующий'); "
            "UPDATE cathedras SET faculty = 901 WHERE idcathedra = 901; UPDATE cathedras SET faculty = 902 WHERE "
            "idcathedra = 902; "
            "UPDATE preparation_structure SET okin_level = 'Специалитет' WHERE ps_id = 901; "
            "UPDATE preparation_structure SET okin_level = 'Бакалавриат' WHERE ps_id = 902; "
            "UPDATE education_levels SET title = CASE ideducationlevel WHEN 1 THEN 'ВО' WHEN 2 THEN 'СПО' ELSE 'ДПО' END; "
            "DELETE FROM right_to_enter; INSERT INTO right_to_enter (id_right, name_right) VALUES (1, 'Дети погибших "
            "военнослужащих'); "
            "DELETE FROM militarydistrict WHERE mdid >= 900; "
            "INSERT INTO militarydistrict (mdid, name, SVOCode, archive) VALUES (901, 'Южный военный округ', '03', false), "
            "(902, 'Балтийский флот', NULL, false), (903, 'Амурская флотилия', NULL, false), "
            "(904, 'Главное командование', NULL, false), (905, 'Уральский военный округ', NULL, true);"));
        // Specialist plans by profession (female places on 901, foreign on
        // 902), a bachelor plan without a profession.
        m_plan1 = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 25, 2, 0);
        m_plan2 = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 20, 0, 1);
        m_plan3 = plan(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 903, 10, 0, 0);
    }
    void TearDown() override
    {
        m_ref.reset();
        xp::setClock(nullptr);
        AdmissionTest::TearDown();
    }
    TxpApplicantEditForm *record(int Key, QObject *Owner = nullptr)
    {
        m_ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), Owner, QString(), Key);
        auto *f = qobject_cast<TxpApplicantEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // A stored applicant of year 901 born that many years before the clock.
    int applicant(const QString &LastName, int Age, const QString &Extra = QString(), const QString &Values = QString())
    {
        const QDate birth = applicantTestNow.date().addYears(-Age);
        return scalar(QStringLiteral("INSERT INTO xp_applicant (child_lastname, child_firstname, sex, studyyear, "
                                     "category_aplicant, education_level, idcountry, child_birth%1) VALUES ('%2', 'Иван', "
                                     "'мужской', 901, '%3', 2562, 1, '%4'%5) RETURNING xp_key")
                          .arg(Extra, LastName, ApplicantCategories().at(0), birth.toString(Qt::ISODate), Values))
            .toInt();
    }
    static void set(TxpApplicantEditForm *F, const char *Field, const QVariant &Value)
    {
        F->Table->FieldByName(QString::fromLatin1(Field))->SetAsVariant(Value);
    }
    static QStringList save(TxpApplicantEditForm *F, const QStringList &Presses = {})
    {
        return boxes([&] { F->SaveButtonClick(); }, Presses);
    }
    QString stored(int Key, const QString &Columns)
    {
        return scalar(QStringLiteral("SELECT concat_ws('|', %1) FROM xp_applicant WHERE xp_key = %2").arg(Columns).arg(Key));
    }

    int m_plan1 = 0, m_plan2 = 0, m_plan3 = 0;
    TxpEditFormRef m_ref;
};


// The document register and addresses follow the personal file: rows of
// the person's own directory only, a missing document row added once.

#include "ModuleTest.h"
#include "persons/PersonalDocumentsSync.h"

namespace {

// Each test stores a personal file, runs SyncPersonalDocuments for its mid and reads back the
// document register and the addresses. The file keeps the country and the subject as keys, so
// SetUp first adds the two directory rows from which the address codes are taken. Documents may be
// updated or inserted, addresses just updated, and in both tables the rows with directory 0 are
// the ones that follow the file.
class PersonalDocumentsSync : public xp::testing::ModuleTest
{
protected:
    // Adds a person together with a filled personal file and returns the mid. The values are the
    // same for each person, so a row of another person that was synchronised by mistake would show
    // them.
    int person()
    {
        const int mid = scalar(QStringLiteral("insert into people(lastname, firstname) values ('Орлов', 'Пётр') "
                                              "returning mid"))
                            .toInt();
        // 9101 and 9201 are the keys of the rows inserted in SetUp; the sync has to translate them
        // into the country code and the region code.
        scalar(QStringLiteral("insert into xp_personal_file(mid, documentseria, documentnumber, documentwhengive, "
                              "documentwhogive, \"PassportIssuerEntityCode\", passportseria, passportnumber, passportdate, "
                              "\"DrivingLicenseSeries\", \"DrivingLicenseNumber\", \"DrivingLicenseIssueDate\", "
                              "\"VehicleCategory\", registrationaddress, residingaddress, residingindex, residingcountry, "
                              "residingsubject) values (%1, '4510', '123456', '2015-03-02', 'ОВД Тверского района', "
                              "'770-001', '75', '1234567', '2030-01-01', '7701', '654321', '2018-05-05', 'B, C', "
                              "'г. Москва, ул. Садовая, д. 1', 'г. Москва, ул. Лесная, д. 5', '125047', 9101, 9201) "
                              "returning xp_pf_id")
                   .arg(mid));
        return mid;
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        scalar(QStringLiteral("insert into xp_countries(idcountry, name, code) values (9101, 'Россия', 643)"));
        scalar(QStringLiteral("insert into xp_subjects(idsubject, subject, fias_code) values "
                              "(9201, 'г. Москва', '0c5b2444-70a0-4932-980c-b4dc0d3f02b5')"));
    }
    // Reads one document as a single line. concat_ws leaves out nulls, so the text holds just the
    // filled columns: a row with nothing but its doc_num reads "1".
    QString row(int mid, int type)
    {
        return scalar(QStringLiteral("select concat_ws('|', seria, \"number\", \"issueDate\", \"expireDate\", issuer, "
                                     "\"issuerCode\", extra, doc_num) from xp_documents where mid=%1 and directory=0 "
                                     "and doc_type=%2")
                          .arg(mid)
                          .arg(type));
    }
};

TEST_F(PersonalDocumentsSync, InsertsMissingDocumentsOnceAndUpdatesStoredOnes)
{
    const int mid = person();
    // An outdated row for type 1 already exists, so that type goes through the update path, while
    // the others have to be inserted.
    scalar(QStringLiteral("insert into xp_documents(mid, doc_type, doc_num, directory, seria, \"number\") "
                          "values (%1, 1, 1, 0, '0000', '000000')")
               .arg(mid));
    SyncPersonalDocuments(mid);
    EXPECT_EQ(row(mid, 1), QStringLiteral("4510|123456|2015-03-02|ОВД Тверского района|770-001|1"));
    EXPECT_EQ(row(mid, 2), QStringLiteral("75|1234567|2030-01-01|1"));
    // The file inserted above has no values for this type, yet a row is created, with its number
    // alone.
    EXPECT_EQ(row(mid, 3), QStringLiteral("1"));
    EXPECT_EQ(row(mid, 5), QStringLiteral("7701|654321|2018-05-05|B, C|1"));
    // The second run finds the four rows of types 1, 2, 3 and 5 and must update them in place;
    // inserting again would raise the count to eight.
    SyncPersonalDocuments(mid);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_documents where mid=%1").arg(mid)), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_documents where mid=%1 and doc_type=5").arg(mid)),
              QStringLiteral("1"));
}

TEST_F(PersonalDocumentsSync, LeavesApplicantsAndOtherPersonsAlone)
{
    const int mid = person();
    const int other = person();
    // The same mid appears in directory 1 as an applicant, and the second person has a row in
    // directory 0. A filter on just one of the two columns would overwrite one of them.
    scalar(QStringLiteral("insert into xp_documents(mid, doc_type, doc_num, directory, seria) values "
                          "(%1, 1, 1, 1, 'АБИТ'), (%2, 1, 1, 0, 'ЧУЖ')")
               .arg(mid)
               .arg(other));
    // The person's own addresses start with old texts and with '0' or null as the country code, so
    // a value that was not written is easy to tell from a written one.
    scalar(QStringLiteral("insert into xp_personal_address(mid, directory, address_type, full_address, countrycode) "
                          "values (%1, 1, 1, 'абитуриент', '0'), (%1, 0, 1, 'старый', '0'), (%1, 0, 2, 'старая', null), "
                          "(%2, 0, 1, 'другой', '0')")
               .arg(mid)
               .arg(other));
    SyncPersonalDocuments(mid);
    EXPECT_EQ(scalar(QStringLiteral("select seria from xp_documents where mid=%1 and directory=1").arg(mid)),
              QStringLiteral("АБИТ"));
    EXPECT_EQ(scalar(QStringLiteral("select seria from xp_documents where mid=%1").arg(other)), QStringLiteral("ЧУЖ"));
    // Type 1 takes the residing address. Country key 9101 becomes 643 and subject key 9201 becomes
    // the region's fias_code, followed by the index from the file.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', full_address, countrycode, regioncode, postcode) from "
                                    "xp_personal_address where mid=%1 and directory=0 and address_type=1")
                         .arg(mid)),
              QStringLiteral("г. Москва, ул. Лесная, д. 5|643|0c5b2444-70a0-4932-980c-b4dc0d3f02b5|125047"));
    // Type 2 takes the registration address, so the two types must not be swapped.
    EXPECT_EQ(scalar(QStringLiteral("select full_address from xp_personal_address where mid=%1 and directory=0 and "
                                    "address_type=2")
                         .arg(mid)),
              QStringLiteral("г. Москва, ул. Садовая, д. 1"));
    EXPECT_EQ(scalar(QStringLiteral("select full_address from xp_personal_address where mid=%1 and directory=1")
                         .arg(mid)),
              QStringLiteral("абитуриент"));
    EXPECT_EQ(scalar(QStringLiteral("select full_address from xp_personal_address where mid=%1").arg(other)),
              QStringLiteral("другой"));
    // Addresses are never added.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_address where mid=%1").arg(mid)),
              QStringLiteral("3"));
}

} // namespace

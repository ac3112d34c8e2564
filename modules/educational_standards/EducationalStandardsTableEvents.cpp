// Rules of the training directions, the structure of preparation and the
// documents of the higher school.

#include "EducationalStandardsTableEvents.h"

#include "ModuleContract.h"
#include "TableEventsCatalogueSupport.h"

#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

// Named so that the unity batches keep these rules apart from the other files'.
namespace educational_standards_table_events {

using namespace xp::catalogue;

namespace {

// The rules are plain data that the template base reads through this function, given to it as a
// template argument. The same function must therefore stay callable without arguments.
std::shared_ptr<const TxpTableRules> TrainingDirectionsRules()
{
    // The lambda runs once, on the first call; later calls return the same shared, constant rule
    // set, so nothing may rely on changing it afterwards.
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("training_direct_id");
        // The %d takes the id of the training direction. The query gives the key first and a
        // readable text second, and concat_ws skips a null registration number without leaving a
        // leading space.
        r.Dependents = {{QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"),
                         QStringLiteral("select edu_direct_id, concat_ws(' ',dir_reg_num,program_name) from edu_direction "
                                        "where training_direct_id=%d order by 2")}};
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_training_directions : public TxpCatalogueRules<TrainingDirectionsRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    // Deletion is allowed only while no edu_direction row refers to the direction. Otherwise the
    // user is shown the standards that still use it, and false is returned.
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        const QString id = QString::number(Id);
        // count(*) gives 0 rather than null when nothing refers to the direction, so this test
        // relies on IsNothing accepting a zero.
        if (IsNothing(Value(QStringLiteral("SELECT count(*) FROM edu_direction WHERE training_direct_id = ") + id)))
            return true;
        // concat turns a null part into empty text and trim removes the space it leaves. The
        // doubled backslash lets PostgreSQL, not C++, turn \n into the line break between
        // standards.
        const QString standards = Text(QStringLiteral("SELECT string_agg(trim(concat(dir_reg_num, ' ', program_name)), E'\\n')  "
                                                      "FROM edu_direction WHERE training_direct_id = ")
                                       + id);
        ShowWarning(xp::format(QStringLiteral("Нельзя удалить направление подготовки %0:s. Он присутствует в ФГОС: \r\n %1:s"),
                               {RecordTitle, standards}));
        return false;
    }
};

// Here the standards refer to the structure through program_level, which holds a ps_id. The copy
// statement takes the name first and the id second, so its placeholders must keep that order.
std::shared_ptr<const TxpTableRules> PreparationStructureRules()
{
    static const auto rules = [] {
        TxpTableRules r;
        r.KeyField = QStringLiteral("ps_id");
        r.Dependents = {{QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"),
                         QStringLiteral("select edu_direct_id, concat_ws(' ',dir_reg_num,program_name) from edu_direction "
                                        "where program_level=%d order by 2 ")}};
        r.CopyNameColumn = QStringLiteral("name");
        r.CopyNameUpdate = QStringLiteral("UPDATE preparation_structure SET name = %s WHERE ps_id = %d");
        return std::make_shared<const TxpTableRules>(std::move(r));
    }();
    return rules;
}

class TxpTableEvents_preparation_structure : public TxpCatalogueRules<PreparationStructureRules>
{
public:
    using TxpCatalogueRules::TxpCatalogueRules;
    bool CanDelete(int Id) override
    {
        RecordTitle = GetRecordTitle(Id);
        // A structure of education level 1 in the category "Адъюнкт" matches the first two
        // queries, so the narrower one stands first. A null level counts as 1 and falls under the
        // second query; level 3 falls under the third alone. string_agg gives null when no
        // standard refers to the structure.
        return FirstListedUse(
            *this, Id,
            {{QStringLiteral("SELECT string_agg(ed.dir_reg_num,', ') FROM preparation_structure ps  JOIN edu_direction ed ON "
                             "ed.program_level=ps.ps_id  JOIN prep_struc_category cat ON ps.listener_category = cat.cid \r\n"
                             "WHERE ps.education_level=1 and cat.name='Адъюнкт'  AND ps.ps_id=%d "),
              QStringLiteral("Нельзя удалять структуру %s. Ссылка присутствует во ФГT %s.")},
             {QStringLiteral("SELECT string_agg(ed.dir_reg_num,', ') FROM preparation_structure ps  JOIN edu_direction ed ON "
                             "ed.program_level=ps.ps_id WHERE coalesce(ps.education_level,1)<>3  AND ps.ps_id=%d "),
              QStringLiteral("Нельзя удалять структуру %s. Ссылка присутствует во ФГОС %s.")},
             {QStringLiteral("SELECT string_agg(ed.dir_reg_num,', ') FROM preparation_structure ps  JOIN edu_direction ed ON "
                             "ed.program_level=ps.ps_id WHERE ps.education_level=3  AND ps.ps_id=%d "),
              QStringLiteral("Нельзя удалять структуру %s. Ссылка присутствует в дополнительных профессиональных программах %s.")}});
    }
};

} // namespace

} // namespace educational_standards_table_events

void registerEducationalStandardsTableEvents(xp::TModuleRegistry &Registry)
{
    using namespace educational_standards_table_events;
    Registry.RegisterTableRules<TxpTableEvents_training_directions>(QStringLiteral("training_directions"),
                                                                     QStringLiteral("training_direct"));
    Registry.RegisterTableRules<TxpTableEvents_preparation_structure>(QStringLiteral("preparation_structure"),
                                                                       QStringLiteral("name"));
    // The documents need no class of their own, only data. The delete statement ends at the equals
    // sign because the document's key is still to be appended.
    TxpTableRules documents;
    documents.KeyField = QStringLiteral("f_doc_hs");
    documents.DeleteBefore = {P(QStringLiteral("DELETE FROM l_doc_hs_train_dir WHERE f_doc_hs = "))};
    Registry.RegisterTableRules(QStringLiteral("f_doc_hs"), QString(), std::move(documents));
}

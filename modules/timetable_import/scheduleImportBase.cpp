#include "scheduleImportBase.h"

#include "ModuleSql.h"

TScheduleImportModule::TScheduleImportModule(const TScheduleImportParams &Params)
    : FFiles(Params.Files)
    , FLog(Params.Log)
    , FSchoolYear(Params.SchoolYear)
    , FTerm(Params.Term)
    , FFaculty(Params.Faculty)
    , FCathedra(Params.Cathedra)
    , FGroup(Params.Group)
{
}

TScheduleImportModule::~TScheduleImportModule() = default;

bool TScheduleImportModule::Run(TxpFindIndicatorForm *)
{
    return true;
}

void TScheduleImportModule::CreateErrorsTable()
{
    dataModule().ExecuteSQL(
        QStringLiteral("drop table if exists tmp_import_errors; \r\ncreate temporary table tmp_import_errors (error character varying); "));
}

int TScheduleImportModuleClass::FileCount() const
{
    return 1;
}

QString TScheduleImportModuleClass::FileFilter(int, QString &Title) const
{
    Title = QStringLiteral("Выберите файл для загрузки расписания");
    return QStringLiteral("Таблицы (*.ods, *.xlsx, *.xls)|*.ods;*.xlsx;*.xls|Excel (*.xlsx)|*.xlsx|Excel 97-2003 (*.xls)|*.xls|"
                          "Эл. таблица (*.ods)|*.ods");
}

bool TScheduleImportModuleClass::CheckFile(int, const QString &FileName, QString &Message) const
{
    Message = FileName;
    return true;
}

bool TScheduleImportModuleClass::CheckParams(int, int, int, int, int, QString &Message) const
{
    Message.clear();
    return true;
}

TScheduleImportModules &TScheduleImportModules::Instance()
{
    static TScheduleImportModules registry;
    return registry;
}

void TScheduleImportModules::RegisterImportModule(const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> ModuleClass)
{
    auto entry = std::make_unique<TModuleConfig>();
    entry->ModuleClass = ModuleClass.get();
    entry->Caption = Caption;
    m_classes.push_back(std::move(ModuleClass));
    m_entries.push_back(std::move(entry));
}

void TScheduleImportModules::FillNames(QStringList &Names, std::vector<const TModuleConfig *> &Objects) const
{
    for (const auto &e : m_entries) {
        Names << e->Caption;
        Objects.push_back(e.get());
    }
}

void TScheduleImportModules::Clear()
{
    m_entries.clear();
    m_classes.clear();
}

void RegisterImportModule(const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> ModuleClass)
{
    TScheduleImportModules::Instance().RegisterImportModule(Caption, std::move(ModuleClass));
}

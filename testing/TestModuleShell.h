#pragma once

#include "ModuleContract.h"

#include <QList>

#include <functional>

namespace xp::testing {

// The module shell of a module's tests, installed while it lives (the one
// before it comes back after): forms are made and services found in the
// test's own registry, a name it lacks is warned about as the shell does,
// and report runs go to the registry's report entries, else to Printer.
class TestModuleShell : public TModuleShell
{
public:
    explicit TestModuleShell(const TModuleRegistry *Registry = nullptr,
                             std::function<void(const TReportRequest &)> Printer = {});
    ~TestModuleShell() override;
    TestModuleShell(const TestModuleShell &) = delete;
    TestModuleShell &operator=(const TestModuleShell &) = delete;

    const TModuleRegistry *Registry = nullptr;
    std::function<void(const TReportRequest &)> Printer;
    // Every OpenForm, in order.
    QList<TFormRequest> Opened;
    // How many times the prepared pages were shown.
    int Previews = 0;
    // How many times a module asked for the unread announcements recount.
    int Recounts = 0;

    void OpenForm(const TFormRequest &Request, QChar Mode) override;
    bool HasForm(const QString &Name) override;
    QWidget *CreateForm(const TFormRequest &Request) override;
    void ShowReportWithParam(const TReportRequest &Request) override;
    void PreviewPreparedReport() override;
    void RecountAnnouncements() override { ++Recounts; }
    void ModuleMissing(const QString &Name) override;
    std::shared_ptr<const void> FindService(std::type_index Type) override;

private:
    TModuleShell *m_previous = nullptr;
};

} // namespace xp::testing

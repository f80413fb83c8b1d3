/*
 * Points the bindings' crash-report hooks at the shell's store: listing goes through a small
 * adapter that replaces the caller's vector with the store's identifiers, while reading and
 * removing use the store's functions directly.
 */
#include "Classes/ServiceBindingShell.h"
#include "Classes/Duroz/CrashReportStore.h"
#include "Runtime/Bindings/ServiceBindingHooks.h"

namespace
{
    void ListCrashReports(std::vector<core::string>& identifiers)
    {
        const CrashReportList reports = GetCrashReports();
        identifiers.assign(reports.begin(), reports.end());
    }
}

void InstallServiceBindingHooks()
{
    ServiceBindingHooks& hooks = GetServiceBindingHooks();
    hooks.getCrashReports = &ListCrashReports;
    hooks.getCrashReportData = &GetCrashReportData;
    hooks.removeCrashReport = &RemoveCrashReport;
}

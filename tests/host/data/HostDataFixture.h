/*
 * A fresh demo database directory per test, opened as the host's databases.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/database_procedures.h"
#include "data/host_data.h"
#include "kxrb/object.hpp"

/* Gives each test its own temporary directory, opens the process-wide HostData on it and then
   registers the database procedures. Because HostData is shared, tests using it cannot overlap
   within one process, and it is closed before the directory is removed. */
class HostDataFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("kxhost-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        kxhost::HostData::instance().open(m_dir.string());
        kxhost::registerDatabaseProcedures();
    }
    void TearDown() override
    {
        kxhost::HostData::instance().close();
        /* With an error code, a failed removal does not throw out of the teardown. */
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path &dir() const { return m_dir; }

    static std::u16string u(std::string_view s) { return kxrb::utf8ToUtf16(s); }

  private:
    std::filesystem::path m_dir;
};

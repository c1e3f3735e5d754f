#pragma once
// Test fixture: a temporary HOME and working directory, so configuration files the code
// writes (Documents/tamberly/global.ini, ./global.ini) land in a folder the test owns.
#include <QTemporaryDir>
#include <QDir>
#include <cstdlib>
#include <fstream>
#include <string>

class TempHome {
public:
    TempHome() {
        oldHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        oldCwd_ = QDir::currentPath();
        home = dir_.path().toStdString() + "/home";
        work = dir_.path().toStdString() + "/work";
        QDir().mkpath(QString::fromStdString(home));
        QDir().mkpath(QString::fromStdString(work));
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
        QDir::setCurrent(QString::fromStdString(work));
    }
    ~TempHome() {
        QDir::setCurrent(oldCwd_);
        setenv("HOME", oldHome_.c_str(), 1);
    }
    // Creates a file (with content) relative to the working directory.
    void touch(const std::string& name, const std::string& content = "x") const {
        std::ofstream(work + "/" + name) << content;
    }
    std::string home, work;

private:
    QTemporaryDir dir_;
    std::string oldHome_;
    QString oldCwd_;
};

#include "tests/support/TestMain.h"

#include "db/TestCluster.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QTextStream>
#include <map>
#include <string>
#include <time.h>
#include <vector>

namespace {
std::map<std::string, VelmoraTests::Runner>& classes()
{
    static std::map<std::string, VelmoraTests::Runner> registered;
    return registered;
}

std::vector<std::function<void()>>& setUps()
{
    static std::vector<std::function<void()>> registered;
    return registered;
}
} // namespace

bool VelmoraTests::addSetUp(std::function<void()> setUp)
{
    setUps().push_back(std::move(setUp));
    return true;
}

bool VelmoraTests::add(const char* className, Runner runner)
{
    classes().emplace(className, std::move(runner));
    return true;
}

int main(int argc, char** argv)
{
    // The run's zone, whatever the machine keeps or the caller set.
    qputenv("TZ", TestCluster::zone().toUtf8());
    tzset();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Every list is read whole before its 查询 returns: whether one streams
    // beside the window would otherwise turn on how busy the machine is.
    // The tests of streaming ask for it grid by grid (setStreamAfter).
    DataGrid::setStreamAfterByDefault(-1);
    for (const auto& setUp : setUps())
        setUp();

    // argv without the class name, for QtTest's own options.
    std::vector<char*> args(argv, argv + argc);
    std::vector<std::string> wanted;
    if (argc > 1 && classes().count(argv[1])) {
        wanted.push_back(argv[1]);
        args.erase(args.begin() + 1);
    } else if (argc > 1 && argv[1][0] != '-') {
        QTextStream(stderr) << "unknown test class " << argv[1] << Qt::endl;
        return 2;
    } else {
        for (const auto& entry : classes())
            wanted.push_back(entry.first);
    }
    int failures = 0;
    for (const std::string& name : wanted)
        failures += classes().at(name)(static_cast<int>(args.size()), args.data());
    return failures;
}

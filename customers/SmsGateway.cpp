/*
 * Keeps the one SMS gateway of the process, starting with one that refuses both requests and
 * explains why in the message.
 */
#include "customers/SmsGateway.h"

namespace {

class NoSmsGateway : public SmsGateway
{
public:
    bool changePassword(const QString&, const QString&, const QString&, QString* message) override
    {
        *message = QStringLiteral("没有连接短信服务，密码未修改。");
        return false;
    }
    bool balance(const QString&, const QString&, QString* balance, QString* message) override
    {
        balance->clear();
        *message = QStringLiteral("没有连接短信服务，无法查询余额。");
        return false;
    }
};

std::unique_ptr<SmsGateway>& installedGateway()
{
    static std::unique_ptr<SmsGateway> gateway = std::make_unique<NoSmsGateway>();
    return gateway;
}

} // namespace

SmsGateway& CurrentSmsGateway()
{
    return *installedGateway();
}

void InstallSmsGateway(std::unique_ptr<SmsGateway> gateway)
{
    // Assigning destroys the gateway held before, so a reference taken earlier from
    // CurrentSmsGateway must not be used after this.
    installedGateway() = gateway ? std::move(gateway) : std::make_unique<NoSmsGateway>();
}

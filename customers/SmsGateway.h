#pragma once

#include <QString>
#include <memory>

// The SMS service the settings form talks to for the account's password and
// balance.  Messages are never sent through it: the transport outside the
// program sends the queue.  The program has no service of its own yet, so the
// one in place says that none is connected; tests install their own.
class SmsGateway
{
public:
    virtual ~SmsGateway() = default;

    // True when the service took the new password; `message` says what
    // happened either way.
    virtual bool changePassword(const QString& account, const QString& oldPassword, const QString& newPassword,
                                QString* message) = 0;
    // True with the account's balance as the service states it.
    virtual bool balance(const QString& account, const QString& password, QString* balance, QString* message) = 0;
};

// The gateway in place ("none connected" until one is installed).
SmsGateway& CurrentSmsGateway();
// Installs a gateway; null puts "none connected" back.
void InstallSmsGateway(std::unique_ptr<SmsGateway> gateway);

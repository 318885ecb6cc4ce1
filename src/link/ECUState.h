#pragma once

#include "link/ECUStateBase.h"

#include <string>

// A state recognised by sending a probe and comparing the start of the
// answer with the expected reply.
class ECUState : public ECUStateBase
{
public:
    ECUState(int id, const wxString& name, CommunicationBase* port, const wxString& probe,
             const wxString& reply, int baud);

    using ECUStateBase::isActive;
    bool isActive(unsigned lateMs) override;

    const wxString& getProbe() const { return m_probe; }
    const wxString& getReply() const { return m_reply; }

    static wxString getStateName(int state);
    static wxString getDeviceName(int device);

private:
    wxString m_probe;
    std::string m_probeC;
    wxString m_reply;
    std::string m_replyC;
    unsigned char m_buffer[256] = {};
};

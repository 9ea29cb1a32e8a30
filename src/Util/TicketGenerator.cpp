#include "Util/TicketGenerator.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("TicketGenerator");
    return log;
}
} // namespace

void TicketGenerator::SaveState(Engine::BinaryWriter& file) const {
    file.WriteI64(Tickets);
    file.WriteI64(TicketAmount);
    file.WriteI64(BossesKilled);
    file.WriteI64(BossTicketAmount);
    file.WriteBool(FirstSuperBoss);
}

Engine::ErrorCode TicketGenerator::LoadState(Engine::BinaryReader& file) {
    const std::int64_t tickets = file.ReadI64(), amount = file.ReadI64(), bosses = file.ReadI64(),
                       boss_amount = file.ReadI64();
    const bool first = file.ReadBool();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the ticket generator's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    Tickets = tickets;
    TicketAmount = amount;
    BossesKilled = bosses;
    BossTicketAmount = boss_amount;
    FirstSuperBoss = first;
    return Engine::ErrorCode::Ok;
}

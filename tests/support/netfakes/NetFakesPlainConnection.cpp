#include "NetFakesStreamConnection.h"

namespace netfakes {

std::shared_ptr<Connection> MakePlainConnection(ConnectionOwner* server, tcp::socket accepted)
{
    return std::make_shared<StreamConnection<tcp::socket>>(server, std::move(accepted));
}

}  // namespace netfakes

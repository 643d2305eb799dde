#include "win/app/internal_origin.h"

#include "win/app/internal_routes.h"

namespace orvel::win {

void serve_internal(const InternalOrigin& origin, const InternalRequest& request, platform::SchemeReply reply) {
  reply(internal_response(origin, request));
}

}  // namespace orvel::win

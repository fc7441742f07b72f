/*
 * Defines the JSON conversions the header declares, one macro line per record, with each line
 * naming the converted members.
 */
#include "plugin/social/FacebookRequestRecords.h"

#include "plugin/core/JsonFields.h"

namespace qv {

QV_JSON_RECORD(FacebookApplication, id, name, category, link)
QV_JSON_RECORD(User, name, id)
QV_JSON_RECORD(AppRequest, application, created_time, data, from, to, id, message)
QV_JSON_RECORD(AppRequests, data)
QV_JSON_RECORD(FacebookFriends, data)

}  // namespace qv

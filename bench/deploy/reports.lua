-- wrk script for bench/deploy/kill.sh: counts the answers of every thread by status and by second (of the
-- wall clock), and prints them when the run ends:
--   answered <status> <count>          one line per status seen
--   second <unix time> <200s> <others> one line per second with an answer
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  by_status = {}
  ok_at = {}
  bad_at = {}
end

function response(status, headers, body)
  by_status[status] = (by_status[status] or 0) + 1
  local now = os.time()
  if status == 200 then
    ok_at[now] = (ok_at[now] or 0) + 1
  else
    bad_at[now] = (bad_at[now] or 0) + 1
  end
end

function done(summary, latency, requests)
  local statuses, ok, bad = {}, {}, {}
  for _, thread in ipairs(threads) do
    for status, n in pairs(thread:get("by_status")) do statuses[status] = (statuses[status] or 0) + n end
    for second, n in pairs(thread:get("ok_at")) do ok[second] = (ok[second] or 0) + n end
    for second, n in pairs(thread:get("bad_at")) do bad[second] = (bad[second] or 0) + n end
  end
  for status, n in pairs(statuses) do io.write(string.format("answered %d %d\n", status, n)) end
  local seconds = {}
  for second in pairs(ok) do seconds[second] = true end
  for second in pairs(bad) do seconds[second] = true end
  local sorted = {}
  for second in pairs(seconds) do table.insert(sorted, second) end
  table.sort(sorted)
  for _, second in ipairs(sorted) do
    io.write(string.format("second %d %d %d\n", second, ok[second] or 0, bad[second] or 0))
  end
  local e = summary.errors
  io.write(string.format("socket-errors connect %d read %d write %d timeout %d\n", e.connect, e.read, e.write,
    e.timeout))
end

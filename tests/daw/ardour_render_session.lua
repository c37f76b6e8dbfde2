-- What a user does in Ardour, for its headless Lua runner (ardour7-lua) on the "None
-- (Dummy)" backend: no audio hardware, no display. One step per run:
--
--   create DIR FRAMES          a new 48 kHz session in DIR, named as DIR's last folder, with
--                              one stereo track "Input" that plays input.wav (FRAMES stereo
--                              frames, to be copied into the session's audio files folder,
--                              DIR/interchange/<name>/audiofiles) from 0
--   render DIR FRAMES          Kestrel on the track; save; export plain.wav
--   change DIR FRAMES P=V...   the parameters P (index) set to V (0..1) from Ardour's side,
--                              the plug-in switched off and on again after it has run (the
--                              host suspends and resumes it); save; export changed.wav
--   reload DIR FRAMES P=V...   the saved session loaded again: Kestrel must be there with
--                              the parameters P at V; export reloaded.wav
--
-- Exports are 32-bit float WAV files of the master bus, samples 0..FRAMES, written into DIR.
-- One export per run, and the session saved only after it: Ardour 7.3 sometimes crashes
-- while it tears an export down, and the caller then runs the step again from the state
-- the previous step saved. The last line printed is "STEP <name> done"; anything else is
-- a failure.

local step, dir, frames = arg[1], arg[2], tonumber(arg[3])
local name = ARDOUR.LuaAPI.path_get_basename(dir or "")
local track_name = "Input"
local plugin_name = "Kestrel"
-- The engine's block size; the reference render uses the same.
local block = 1024
-- The export preset (float WAV) the test installs in its private configuration.
local preset = "6f3c2a8e-5b1d-4e0f-9a7c-2d8b4e1f0a63"

assert(step and dir and frames, "usage: STEP DIR FRAMES [INDEX=VALUE...]")

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(not backend:isnil(), "no Dummy backend")
backend:set_buffer_size(block)

-- "INDEX=VALUE" arguments.
local function wanted_parameters()
    local list = {}
    for i = 4, #arg do
        local index, value = arg[i]:match("^(%d+)=([%d.]+)$")
        assert(index, "bad parameter argument " .. arg[i])
        list[#list + 1] = { index = tonumber(index), value = tonumber(value) }
    end
    return list
end

-- The saved session, loaded: the session, its track and the plug-in on the track (nil
-- when there is none).
local function load()
    local session = load_session(dir, name)
    assert(session, "cannot load the session")
    assert(session:get_block_size() == block, "engine block size " .. session:get_block_size())
    local route = session:route_by_name(track_name)
    assert(not route:isnil(), "no track " .. track_name)
    local i = 0
    while true do
        local proc = route:nth_plugin(i)
        if proc:isnil() then
            return session, route, nil
        end
        if proc:display_name() == plugin_name then
            return session, route, proc
        end
        i = i + 1
    end
end

local function export(session, file)
    local e = session:simple_export()
    e:set_name(file)
    e:set_folder(dir)
    e:set_range(0, frames)
    assert(e:set_preset(preset), "export preset missing")
    assert(e:run_export(), "export of " .. file .. " failed")
    print("exported " .. dir .. "/" .. file .. ".wav")
end

-- The headless runner has no region import, so the region goes into the session file
-- between two runs: two channel sources of one stereo file, a whole-file region and its
-- copy on the track's playlist, without fades so every sample reaches the plug-in as is.
local function place_region(path)
    local f = assert(io.open(path, "r"))
    local xml = f:read("a")
    f:close()
    for c = 1, 2 do
        assert(xml:find('name="' .. track_name .. '/audio_out ' .. c .. '">%s*<Connection other="Master/audio_in ' .. c
            .. '"/>'), "the track is not saved connected to the master bus")
    end
    local counter = tonumber(xml:match('id%-counter="(%d+)"'))
    local playlist = xml:match('<Playlist id="(%d+)" name="' .. track_name .. '"')
    assert(counter and playlist, "unexpected session file")
    local left, right, whole, used = counter + 1, counter + 2, counter + 3, counter + 4
    local source = '<Source name="input.wav" type="audio" flags="" id="%d" channel="%d" origin=""/>'
    local region = '<Region name="input" id="%d" whole-file="%d" start="0" length="%d" position="0"'
        .. ' channels="2" source-0="%d" source-1="%d" master-source-0="%d" master-source-1="%d"'
        .. ' fade-in-active="0" fade-out-active="0" envelope-active="0" scale-amplitude="1"/>'
    local edits
    xml, edits = xml:gsub('id%-counter="%d+"', 'id-counter="' .. (counter + 10) .. '"', 1)
    assert(edits == 1)
    xml, edits = xml:gsub("<Sources/>", "<Sources>" .. source:format(left, 0) .. source:format(right, 1)
        .. "</Sources>", 1)
    assert(edits == 1, "session already has sources")
    xml, edits = xml:gsub("<Regions/>", "<Regions>"
        .. region:format(whole, 1, frames, left, right, left, right) .. "</Regions>", 1)
    assert(edits == 1, "session already has regions")
    xml, edits = xml:gsub('(<Playlist id="' .. playlist .. '"[^>]-)/>', "%1>"
        .. region:format(used, 0, frames, left, right, left, right) .. "</Playlist>", 1)
    assert(edits == 1, "track playlist not empty")
    f = assert(io.open(path, "w"))
    f:write(xml)
    f:close()
end

-- Each step works inside a function and returns nothing of the session: Lua must hold no
-- track, route or processor once the session closes, or the garbage collector destroys it
-- later, after the engine has gone, and Ardour crashes on the way out.
local steps = {}

function steps.create()
    local session = create_session(dir, name, 48000)
    assert(session, "cannot create a session in " .. dir)
    local tracks = session:new_audio_track(2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order,
        ARDOUR.TrackMode.Normal, true)
    assert(tracks:size() == 1, "no track")
    -- Ardour connects a new track to the master bus from a thread of its own, often only
    -- after a save that follows at once: the track would be saved unconnected and every
    -- export silent. Connected here, for sure.
    local out = tracks:front():output()
    for c = 0, 1 do
        local port = out:audio(c)
        local master = "Master/audio_in " .. (c + 1)
        if not port:connected_to(master) then
            assert(out:connect(port, master, nil) == 0, "cannot connect the track to " .. master)
        end
    end
    session:save_state("", false, false, false, false, false)
end

function steps.render()
    local session, route, proc = load()
    assert(proc == nil, "the new session already holds " .. plugin_name)
    assert(route:to_track():playlist():region_list():size() == 1, "the input region did not load")
    ARDOUR.LuaAPI.list_plugins()  -- reads the scan cache
    proc = ARDOUR.LuaAPI.new_plugin(session, plugin_name, ARDOUR.PluginType.LXVST, "")
    assert(not proc:isnil(), plugin_name .. " is not in Ardour's plug-in list")
    assert(route:add_processor_by_index(proc, 0, nil, true) == 0, "cannot insert " .. plugin_name)
    export(session, "plain")
    session:save_state("", false, false, false, false, false)
end

function steps.change()
    local session, _, proc = load()
    assert(proc, plugin_name .. " did not come back with the session")
    for _, p in ipairs(wanted_parameters()) do
        assert(ARDOUR.LuaAPI.set_processor_param(proc, p.index, p.value), "cannot set parameter " .. p.index)
    end
    -- Switched off and on once it has processed, as a user compares with and without it:
    -- a resume after processing, as Ardour also does around its exports.
    assert(ARDOUR.LuaAPI.wait_for_process_callback(8, 10000), "the engine does not run")
    proc:deactivate()
    assert(ARDOUR.LuaAPI.wait_for_process_callback(2, 10000), "the engine does not run")
    proc:activate()
    export(session, "changed")
    session:save_state("", false, false, false, false, false)
end

function steps.reload()
    local session, _, proc = load()
    assert(proc, plugin_name .. " did not come back with the session")
    for _, p in ipairs(wanted_parameters()) do
        local value = ARDOUR.LuaAPI.get_processor_param(proc, p.index)
        print(string.format("parameter %d: %.9g (set %.9g)", p.index, value, p.value))
        assert(math.abs(value - p.value) < 1e-6, "parameter " .. p.index .. " not restored")
    end
    export(session, "reloaded")
end

assert(steps[step], "unknown step " .. step)
steps[step]()
collectgarbage("collect")
collectgarbage("collect")
close_session()
if step == "create" then
    place_region(dir .. "/" .. name .. ".ardour")
end
print("STEP " .. step .. " done")

#!/usr/bin/env bash
# Renders through Ardour, a host nobody here wrote, headless: a new session with a stereo
# track holding a generated file, the plug-in on the track, exports before and after
# parameters are set from Ardour's side (and the plug-in switched off and on, so that the
# host resumes it after it has processed), and the saved session loaded again. Each export
# must be finite, audible and equal, sample for sample, to kestrel-render of the same
# input and settings; the parameters must change the sound and come back with the session.
#
# usage: ardour_render_check.sh WORKDIR PLUGIN KESTREL_RENDER DAW_WAV SESSION_SCRIPT
set -uo pipefail
[ $# -eq 5 ] || { echo "usage: $0 WORKDIR PLUGIN KESTREL_RENDER DAW_WAV SESSION_SCRIPT" >&2; exit 2; }
workdir=$1
plugin=$(realpath -- "$2") || { echo "FAIL: no plug-in at $2"; exit 1; }
render=$3
daw_wav=$4
script=$5
runner=/usr/bin/ardour7-lua
scanner=/usr/lib/ardour7/ardour-vst-scanner
for tool in "$runner" "$scanner"; do
    if [ ! -x "$tool" ]; then
        echo "FAIL: $tool is missing (Debian package ardour; scripts/install-deps.sh installs it)"
        exit 1
    fi
done

rate=48000
seconds=3
frames=$((rate * seconds))
block=1024  # Ardour's engine block size, set by the session script
# Set from Ardour's side as normalized values, and the same settings as kestrel-render
# takes them, typed: feedback polarity (index 6) negative, feedback amount (index 7) 50 %.
ardour_params=(6=1 7=0.5)
render_params=(--param "Fdbk Polarity=Negative" --param "Fdbk Amount=50")
# Ardour runs the plug-in on silence before an export range (its export pre-roll), so the
# reference gets silence ahead of the input too: a few blocks, whole ones so that both
# hosts cut the input into the same blocks.
lead=$((4 * block))

rm -rf "$workdir"
mkdir -p "$workdir/plugins" "$workdir/home" "$workdir/cache" "$workdir/config/ardour7/export"
session=$workdir/render  # Ardour names the session after its folder
export HOME=$workdir/home XDG_CACHE_HOME=$workdir/cache XDG_CONFIG_HOME=$workdir/config
export LXVST_PATH=$workdir/plugins
unset DISPLAY WAYLAND_DISPLAY JACK_DEFAULT_SERVER

fail() {
    echo "FAIL: $*"
    exit 1
}

# Ardour only trusts a scan-cache record that is strictly newer than the library: the
# copy gets an old time stamp, then the scanner indexes it.
cp "$plugin" "$workdir/plugins/kestrel.so" || fail "cannot copy $plugin"
touch -d '2000-01-01 00:00:00' "$workdir/plugins/kestrel.so"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" "$workdir/plugins/kestrel.so" \
    >"$workdir/scanner.log" 2>&1 </dev/null
ls "$workdir"/cache/ardour7/vst/*.v2i >/dev/null 2>&1 || { cat "$workdir/scanner.log"; fail "the scanner wrote no record"; }

# Float WAV exports, no dithering or normalizing: Ardour's own format, a private preset.
cat >"$workdir/config/ardour7/export/kestrel-test.preset" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="6f3c2a8e-5b1d-4e0f-9a7c-2d8b4e1f0a63" name="Float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
</ExportPreset>
EOF
[ -f "/usr/share/ardour7/export/BWAV 32float Export.format" ] || fail "Ardour's float WAV export format is missing"

# One step of the session script. Ardour 7.3 itself sometimes dies during an export (a
# free() of a bad pointer when its export graph is reset on its engine thread; seen in one
# export of eight on a quiet machine and up to one in three on a loaded one, the same with
# one of Ardour's own plug-ins in place of ours); a step that dies by a signal is run
# again from the session as it was before the step, up to eight times, and the log says so.
ardour_step() {
    local step=$1 attempt log attempts=8 saved=$workdir/session-before-$1
    shift
    # A crash may come after the step saved part of its work; every attempt starts from
    # the session as it stood before the step.
    rm -rf "$saved"
    if [ -d "$session" ]; then
        cp -a "$session" "$saved" || fail "cannot keep a copy of the session"
    fi
    for attempt in $(seq 1 $attempts); do
        if [ $attempt -gt 1 ]; then
            rm -rf "$session"
            if [ -d "$saved" ]; then
                cp -a "$saved" "$session" || fail "cannot restore the session"
            fi
        fi
        log="$workdir/$step-$attempt.log"
        timeout 60 "$runner" "$script" "$step" "$session" "$frames" "$@" >"$log" 2>&1 </dev/null
        local status=$?
        sed 's/^/  /' "$log" | grep -v "^  \[ERROR\]: Ignored format\|midnam\|^  *$\|^  *^\|Document is empty"
        if [ $status -eq 0 ] && grep -q "^STEP $step done$" "$log"; then
            return 0
        fi
        if [ $status -le 128 ] || [ $attempt -eq $attempts ]; then
            fail "Ardour step '$step' ended with status $status"
        fi
        echo "RETRY: Ardour died with status $status in step '$step' (Ardour's own crash, see above); running the step again"
    done
}

"$daw_wav" input "$workdir/input.wav" $rate $seconds || fail "cannot write the input"
"$daw_wav" input "$workdir/input-lead.wav" $rate $seconds $lead || fail "cannot write the led input"

echo "== a new session, a stereo track holding the input"
ardour_step create
cp "$workdir/input.wav" "$session/interchange/render/audiofiles/input.wav" || fail "no audio files folder"
echo "== Kestrel on the track, an export"
ardour_step render
echo "== parameters set in Ardour, the plug-in switched off and on, an export"
ardour_step change "${ardour_params[@]}"
echo "== the saved session loaded again"
ardour_step reload "${ardour_params[@]}"

echo "== the same input through kestrel-render"
"$render" --quiet --tail 0 --block $block --program 0 "$workdir/plugins/kestrel.so" "$workdir/input-lead.wav" \
    "$workdir/reference-plain.wav" || fail "kestrel-render failed"
"$render" --quiet --tail 0 --block $block --program 0 "${render_params[@]}" "$workdir/plugins/kestrel.so" \
    "$workdir/input-lead.wav" "$workdir/reference-changed.wav" || fail "kestrel-render failed"

failed=0
check() {  # description, daw_wav arguments...
    local what=$1
    shift
    if ! "$daw_wav" "$@"; then
        echo "FAIL: $what"
        failed=1
    fi
}
# The input's rms is about 0.07; the silence this test guards against leaves 1e-20.
for f in plain changed reloaded; do
    check "Ardour's export $f.wav is not finite and audible" audible "$session/$f.wav" 0.01
done
# The same samples: the same plug-in code, the same block cutting and the same settings.
# Ardour's other calls (every parameter set again after a resume, suspends and resumes,
# blocks of silence) must leave no trace.
check "Ardour's plain export differs from kestrel-render" same "$workdir/reference-plain.wav" "$session/plain.wav" 0 $lead
check "Ardour's export after the parameter change differs from kestrel-render" \
    same "$workdir/reference-changed.wav" "$session/changed.wav" 0 $lead
check "the reloaded session's export differs from kestrel-render" \
    same "$workdir/reference-changed.wav" "$session/reloaded.wav" 0 $lead
check "the parameters set in Ardour did not change the sound" differs "$session/plain.wav" "$session/changed.wav" 0.01
[ $failed -eq 0 ] && echo "PASS: Ardour rendered through $plugin as kestrel-render does"
exit $failed

#!/usr/bin/env bash
# The bash completion of the two programs, as bash-completion runs it on a Tab: the batch options
# and their fixed values of quillmere, the options of cvtr. Exits 77 (skipped) where
# bash-completion is not installed.
#   completion_test.sh SOURCE_DIR PROGRAM_DIR
set -uo pipefail
source_dir=$1
export PATH="$2:$PATH"
helpers=/usr/share/bash-completion/bash_completion
[ -r "$helpers" ] || { echo "bash-completion is not installed"; exit 77; }
source "$helpers"
source "$source_dir/res/completion/quillmere"
source "$source_dir/res/completion/cvtr"

failures=0
# Completes the line as typed so far (a trailing space starts a new word) into COMPREPLY.
complete_line() {
    local line=$1 function=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# The offered words, in order, are the expected ones.
expect() {
    local line=$1 expected=$3
    complete_line "$1" "$2"
    local offered="${COMPREPLY[*]}"
    if [[ $offered != "$expected" ]]; then
        echo "\"$line<Tab>\" offers: $offered"
        echo "            expected: $expected"
        failures=$((failures + 1))
    fi
}

expect "quillmere --batch --fi" _quillmere "--file-format"
# Every batch option is offered (later ones too, so the list is not pinned).
complete_line "quillmere --batch --" _quillmere
for option in --output-folder --file-format --audio-format --sample-rate --audio-bit-rate --channels --volume \
    --picture-size --frame-rate --video-bit-rate --max-size --zoom-mode --orientation --if-exists --dry-run \
    --jobs --help; do
    if [[ " ${COMPREPLY[*]} " != *" $option "* ]]; then
        echo "\"quillmere --batch --<Tab>\" does not offer $option: ${COMPREPLY[*]}"
        failures=$((failures + 1))
    fi
done
expect "quillmere --" _quillmere "--batch --help --version"
expect "quillmere --batch --file-format " _quillmere "3GPP 3GPP2 MP4"
expect "quillmere --batch --zoom-mode " _quillmere 'LetterBox Pan\ \&\ Scan Stretch'
expect "quillmere --batch --zoom-mode p" _quillmere 'Pan\ \&\ Scan'
expect "quillmere --batch --if-exists r" _quillmere "replace"
expect "quillmere --batch --picture-size 1" _quillmere "128x96 176x144 1280x720"
expect "quillmere --batch --frame-rate S" _quillmere 'Same\ as\ source'
expect "cvtr -acod" _cvtr "-acodec"
expect "cvtr -pad" _cvtr "-padbottom -padcolor -padleft -padright -padtop"
exit $((failures > 0))

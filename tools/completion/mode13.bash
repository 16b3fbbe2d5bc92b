# bash completion for mode13 and the program binaries (ringdemo, seascape,
# rastertour): commands, program names, options, their values and files.
# A program binary takes no PROGRAM, and options alone are run's.
_mode13() {
  local cur prev command i tool
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  tool=${COMP_WORDS[0]##*/}
  local commands="list shot record run help"
  command=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      list | shot | record | run | help) command=${COMP_WORDS[i]}; break ;;
    esac
  done
  # --terminal=VALUE, with "=" a word of its own (as COMP_WORDBREAKS has it)
  # or not.
  if [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
    case $prev in
      --terminal) COMPREPLY=($(compgen -W "auto symbols sixels kitty" -- "$cur")) ;;
    esac
    return
  fi
  if [[ $cur == --terminal=* ]]; then
    COMPREPLY=($(compgen -P "--terminal=" -W "auto symbols sixels kitty" -- "${cur#--terminal=}"))
    return
  fi
  if [ -z "$command" ]; then
    if [ "$tool" = mode13 ] || [[ $cur != -* && $COMP_CWORD -eq 1 ]]; then
      COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
      return
    fi
    # A program binary's options alone are run's.
    command=run
  fi
  case $prev in
    -o | --out) COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null; return ;;
    --frames | --every | --scale | --speed | --key | --mouse | --clock | --crf | --max-size | --size | --window-id | --terminal-fps) return ;;
    --fps) [ "$command" = record ] && return ;;  # run's --fps takes no value
    --terminal-colours) COMPREPLY=($(compgen -W "truecolor 256 16 8" -- "$cur")); return ;;
    --keys | --mouse-list) COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null; return ;;
    --capture-dir) COMPREPLY=($(compgen -d -- "$cur")); compopt -o filenames 2>/dev/null; return ;;
  esac
  local options
  case $command in
    shot) options="--frames --out -o --clock --key --keys --mouse --mouse-list --scale --aspect" ;;
    record) options="--frames --out -o --clock --key --keys --mouse --mouse-list --every --fps --scale --aspect --size --lossless --crf --max-size" ;;
    run) options="--speed --fps --fullscreen --square-pixels --clock --report-startup --terminal --report-terminal --terminal-fps --terminal-colours --size --scale --integer --capture-dir --window-id --root --verbose" ;;
    help) COMPREPLY=($(compgen -W "$commands" -- "$cur")); return ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
  elif [ "$tool" = mode13 ] && [ "$prev" = "$command" ]; then
    COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" list 2>/dev/null | cut -d' ' -f1)" -- "$cur"))
  fi
}
complete -F _mode13 mode13 ringdemo seascape rastertour

#pragma once
#include <QString>
#include <QStringList>

// Every message box, question and file dialog of the program goes through the current
// prompter, so tests run offscreen without blocking and can see what the user was told.
class TKorPrompter {
public:
  virtual ~TKorPrompter() = default;
  virtual void Info(const QString& text, const QString& caption = {}) = 0;
  virtual void Warning(const QString& text, const QString& caption = {}) = 0;
  virtual void Error(const QString& text, const QString& caption = {}) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const QString& text, const QString& caption = {}) = 0;
  // Yes/No/Cancel: 1 yes, 0 no, -1 cancel.
  virtual int YesNoCancel(const QString& text, const QString& caption = {}) = 0;
  // Yes/No/All: 1 yes, 0 no, 2 all (yes, and ask no more in this run). A prompter without
  // the button asks it as a Yes/No question.
  virtual int YesNoAll(const QString& text, const QString& caption = {}) { return Confirm(text, caption) ? 1 : 0; }
  // A step failed: Abort or Ignore. True for Ignore (drop the step and go on). A prompter
  // without buttons of its own asks it as a Yes/No question, Yes meaning Ignore.
  virtual bool AbortIgnore(const QString& text, const QString& caption = {}) { return Confirm(text, caption); }
  // A line of text; false when cancelled.
  virtual bool InputText(const QString& caption, const QString& prompt, QString& value, bool password = false) = 0;
  // Empty when cancelled.
  virtual QString OpenFileName(const QString& caption, const QString& filter, const QString& dir = {}) = 0;
  virtual QString SaveFileName(const QString& caption, const QString& filter, const QString& dir = {}) = 0;
  // The same, for a caller that asks itself whether an existing file is written over: the
  // dialog does not ask it too.
  virtual QString SaveFileNameNoOverwriteQuestion(const QString& caption, const QString& filter, const QString& dir = {})
  {
    return SaveFileName(caption, filter, dir);
  }
  virtual QString Directory(const QString& caption, const QString& dir = {}) = 0;
};

// A prompter that stands in for the one in use while it lives and hands every call on to it:
// a routine that wants to count or keep some of what is told meanwhile overrides only those.
class TKorAktaranPrompter : public TKorPrompter {
public:
  explicit TKorAktaranPrompter(TKorPrompter& asil);
  ~TKorAktaranPrompter() override;
  TKorAktaranPrompter(const TKorAktaranPrompter&) = delete;
  TKorAktaranPrompter& operator=(const TKorAktaranPrompter&) = delete;
  void Info(const QString& t, const QString& c = {}) override { m_asil.Info(t, c); }
  void Warning(const QString& t, const QString& c = {}) override { m_asil.Warning(t, c); }
  void Error(const QString& t, const QString& c = {}) override { m_asil.Error(t, c); }
  bool Confirm(const QString& t, const QString& c = {}) override { return m_asil.Confirm(t, c); }
  int YesNoCancel(const QString& t, const QString& c = {}) override { return m_asil.YesNoCancel(t, c); }
  int YesNoAll(const QString& t, const QString& c = {}) override { return m_asil.YesNoAll(t, c); }
  bool AbortIgnore(const QString& t, const QString& c = {}) override { return m_asil.AbortIgnore(t, c); }
  bool InputText(const QString& c, const QString& p, QString& v, bool pw = false) override { return m_asil.InputText(c, p, v, pw); }
  QString OpenFileName(const QString& c, const QString& f, const QString& d = {}) override { return m_asil.OpenFileName(c, f, d); }
  QString SaveFileName(const QString& c, const QString& f, const QString& d = {}) override { return m_asil.SaveFileName(c, f, d); }
  QString SaveFileNameNoOverwriteQuestion(const QString& c, const QString& f, const QString& d = {}) override
  {
    return m_asil.SaveFileNameNoOverwriteQuestion(c, f, d);
  }
  QString Directory(const QString& c, const QString& d = {}) override { return m_asil.Directory(c, d); }

protected:
  TKorPrompter& m_asil;
};

// The prompter in use; the program's message boxes unless a test has set another.
TKorPrompter& Prompter();
// Sets the prompter (not owned); nullptr restores the message boxes.
void SetPrompter(TKorPrompter* p);
